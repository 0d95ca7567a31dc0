#include "window/announcements.h"

#include "window/character_table.h"
#include "window/forms/accessibleevents.h"
#include "window/forms/announcer.h"
#include "window/frmkf.h"
#include "window/gameview.h"

namespace {

// The seconds left that are said during a game.
constexpr int announcedSeconds[] = {10, 5};

// A character as it is said: a speech synthesiser passes over a lone comma,
// full stop or hyphen in silence.
QString spoken(QChar character)
{
    switch (character.unicode()) {
    case u',':
        return QStringLiteral("comma");
    case u'.':
        return QStringLiteral("full stop");
    case u'-':
        return QStringLiteral("hyphen");
    default:
        return QString(character);
    }
}

// The messages end on the character: "A is ..." or "strike A to ..." would
// be read with the word "a".
QString yellowTarget(const GameView &game)
{
    return QStringLiteral("Yellow target %1").arg(spoken(game.yellowTarget()));
}

QString orangeTarget(const GameView &game)
{
    return QStringLiteral("Orange target %1").arg(spoken(game.orangeTarget()));
}

QString gameOver(const GameView &game)
{
    return QStringLiteral("Time is up. Score %1.").arg(game.score());
}

// Said after the screen reader has read the yellow target from the catcher
// that takes the input: the rest, without the yellow target again.
QString howToStart(const GameView &game)
{
    return QStringLiteral("%1. To start, strike %2.").arg(orangeTarget(game), spoken(game.yellowTarget()));
}

void rename(QWidget *widget, const QString &name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

} // namespace

Announcements::Announcements(Frmkf *form)
    : QObject(form)
    , m_form(*form)
    , m_announcer(new forms::Announcer(form))
{
    m_announcer->setObjectName(QStringLiteral("Announcer"));
    nameRowKeys();

    // The state fields hold the start's values once the window has loaded.
    connect(form, &forms::Form::loaded, this, &Announcements::nameWindowAndCatchers);
    connect(form, &forms::Form::opened, this, &Announcements::windowOpened);
    connect(form->Label1, &forms::LabelArray::clicked, this, [this](qint16 index) { rowClicked(Row::Yellow, index); });
    connect(form->Label2, &forms::LabelArray::clicked, this, [this](qint16 index) { rowClicked(Row::Orange, index); });
    connect(form->Lbljatka, &forms::Label::clicked, this, &Announcements::continueClicked);
    connect(form->Timer1, &forms::Timer::tick, this, &Announcements::ticked);
    connect(form, &forms::Form::beeped, this, &Announcements::beeped);
    connect(form, &forms::Form::keyNotCaught, this, &Announcements::keyNotCaught);

    m_scoreWhenQuiet.setSingleShot(true);
    m_scoreWhenQuiet.setInterval(quietAfterBeepsMs);
    connect(&m_scoreWhenQuiet, &QTimer::timeout, this, &Announcements::sayScore);
}

void Announcements::windowOpened()
{
    m_announcer->announce(howToStart(GameView(m_form)));
}

void Announcements::rowClicked(Row row, qint16 index)
{
    const GameView game(m_form);
    const bool yellow = row == Row::Yellow;
    const QChar key = QLatin1Char(characterTable[std::size_t(index)]);
    // The click made the key the row's target, or it was the other row's
    // target already and the target stayed.
    if (key == (yellow ? game.yellowTarget() : game.orangeTarget())) {
        nameWindowAndCatchers();
        m_announcer->announce(yellow ? yellowTarget(game) : orangeTarget(game));
    } else {
        const QString other = yellow ? QStringLiteral("orange") : QStringLiteral("yellow");
        m_announcer->announce(QStringLiteral("The %1 target is %2").arg(other, spoken(key)));
    }
}

void Announcements::continueClicked()
{
    m_scoreWhenQuiet.stop();
    nameWindowAndCatchers();
    m_announcer->announce(howToStart(GameView(m_form)));
}

void Announcements::ticked()
{
    const GameView game(m_form);
    if (game.stage() != GameView::Stage::Running)
        return;
    for (const int seconds : announcedSeconds) {
        if (game.secondsLeft() == seconds)
            m_announcer->announce(QStringLiteral("%1 seconds left").arg(seconds));
    }
}

void Announcements::beeped()
{
    // Only the end of a game beeps. Each beep puts the score off again, so
    // that it is said once, after the last, however the beeps are spaced.
    nameWindowAndCatchers();
    if (forms::accessibilityActive())
        m_scoreWhenQuiet.start();
}

void Announcements::keyNotCaught()
{
    // After the end no catcher takes a key: one struck while the score waits
    // to be said puts it off again, so that the key's echo does not cut it.
    if (m_scoreWhenQuiet.isActive())
        m_scoreWhenQuiet.start();
}

void Announcements::sayScore()
{
    const GameView game(m_form);
    if (game.stage() == GameView::Stage::Over)
        m_announcer->announce(gameOver(game));
}

// Each catcher is named after the target it waits for. After the end
// neither takes keys until "Continue": the window holds the input then,
// and it says how the game stands after its title.
void Announcements::nameWindowAndCatchers()
{
    const GameView game(m_form);
    rename(m_form.Pic1, yellowTarget(game));
    rename(m_form.Pic2, orangeTarget(game));
    if (game.stage() == GameView::Stage::Over)
        rename(&m_form, QStringLiteral("%1. %2 Continue to play again.").arg(m_form.windowTitle(), gameOver(game)));
    else
        rename(&m_form, QString());
}

// Without a pixel changed: each key is named as it is said, so that the rows
// read as lines of characters, and says which target a click on it sets.
void Announcements::nameRowKeys()
{
    for (const auto &[row, description] : {std::pair{m_form.Label1, QStringLiteral("Sets the yellow target")},
                                           std::pair{m_form.Label2, QStringLiteral("Sets the orange target")}}) {
        for (qint16 i = 0; i < characterCount; ++i) {
            forms::Label *key = (*row)[i];
            const QString name = spoken(QLatin1Char(characterTable[std::size_t(i)]));
            if (name != key->caption())
                key->setAccessibleName(name);
            key->setAccessibleDescription(description);
        }
    }
}
