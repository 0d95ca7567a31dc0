#pragma once

#include "window/gameview.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class Frmkf;

namespace forms {
class Announcer;
} // namespace forms

// What a screen reader tells a player who cannot see the window, from how
// the game stands (GameView): the outcome of each click on a row, the time
// left at 10 and at 5 seconds, and the score at the end. It names the key
// catchers, which the screen reader reads as the input passes to each and
// in its "where am I": before a game Pic1 says both targets and how to
// start, during a game each catcher the target it waits for, and after the
// end the window, which holds the input then, the score and "Continue". The keys of the rows are named as
// they are said, and each describes the target it sets. Nothing for each
// point: the screen reader's echo of every key struck would cut it off.
//
// It acts on the window's events after the handlers, so the window creates
// it once the handlers are bound.
class Announcements : public QObject
{
    Q_OBJECT

public:
    explicit Announcements(Frmkf *form);

    // How long the beeps of a game's end and the player's keys must have
    // been quiet before the score is said: longer than a gap between two
    // beeps, and than the screen reader's echo of a key, which each key
    // struck cuts off as it would cut off the score.
    static constexpr int quietAfterBeepsMs = 700;

private:
    enum class Row { Yellow, Orange };

    void rowClicked(Row row, qint16 index);
    void continueClicked();
    void ticked();
    void beeped();
    void keyNotCaught();
    void sayScore();

    bool nameCatchers();
    void nameWindow();
    void nameRowKeys();

    // What the catchers' names and Pic1's description were made from last:
    // they follow the stage and the targets, and nameCatchers() runs on
    // every strike of a game, where neither changes.
    struct CatchersNamedFor {
        GameView::Stage stage;
        QChar yellow, orange;
        bool operator==(const CatchersNamedFor &) const = default;
    };

    Frmkf &m_form;
    forms::Announcer *m_announcer;
    QTimer m_scoreWhenQuiet;
    std::optional<CatchersNamedFor> m_catchersNamedFor;
};
