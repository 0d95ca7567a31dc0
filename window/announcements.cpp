#include "window/announcements.h"

#include "window/character_table.h"
#include "window/forms/accessibleevents.h"
#include "window/forms/announcer.h"
#include "window/frmkf.h"
#include "window/gameview.h"

namespace {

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

QString howToStart(const GameView &game)
{
    const QString yellow = spoken(game.yellowTarget());
    return QStringLiteral("Yellow target %1, orange target %2. To start, strike %1.")
        .arg(yellow, spoken(game.orangeTarget()));
}

void rename(QWidget *widget, const QString &name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

// Returns whether the description changed.
bool describe(QWidget *widget, const QString &description)
{
    if (widget->accessibleDescription() == description)
        return false;
    widget->setAccessibleDescription(description);
    return true;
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
    connect(form, &forms::Form::loaded, this, &Announcements::nameCatchers);
    // The first strike takes the input from Pic1, "Continue" gives it back.
    connect(form->Pic1, &forms::PictureBox::enabledChanged, this, &Announcements::nameCatchers);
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

void Announcements::rowClicked(Row row, qint16 index)
{
    const GameView game(m_form);
    const bool yellow = row == Row::Yellow;
    const QChar key = QLatin1Char(characterTable[std::size_t(index)]);
    // The click made the key the row's target, or it was the other row's
    // target already and the target stayed. A new target changes the
    // description of Pic1, which holds the input before a game: where a
    // screen reader can say that, it needs nothing more.
    if (key == (yellow ? game.yellowTarget() : game.orangeTarget())) {
        if (!nameCatchers() || !forms::descriptionChangesAreSaid)
            m_announcer->announce(yellow ? yellowTarget(game) : orangeTarget(game));
    } else {
        const QString other = yellow ? QStringLiteral("orange") : QStringLiteral("yellow");
        m_announcer->announce(QStringLiteral("The %1 target is %2").arg(other, spoken(key)));
    }
}

void Announcements::continueClicked()
{
    m_scoreWhenQuiet.stop();
    nameWindow();
}

void Announcements::ticked()
{
    const GameView game(m_form);
    if (game.stage() != GameView::Stage::Running)
        return;
    for (const int seconds : Frmkf::announcedSeconds) {
        if (game.secondsLeft() == seconds)
            m_announcer->announce(QStringLiteral("%1 seconds left").arg(seconds));
    }
}

void Announcements::beeped()
{
    // Only the end of a game beeps. Each beep puts the score off again, so
    // that it is said once, after the last, however the beeps are spaced.
    nameWindow();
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

// During a game each catcher is named after the target it waits for.
// Before a game Pic1 holds the input, named "New game" and described by both
// targets and how to start: a click on a row changes its description and
// never its name, which Orca 48 would take for a move of the focus that ends
// its flat review. Pic1 is renamed only while it holds no input, before
// "Continue" gives it the input and after the first strike has passed it
// on: a screen reader reads out a new name or description of what holds the
// input. Orca 43 does so also of the catcher that held it last, until it
// has seen the window take it at the end: so at the end Pic1 keeps its name
// until "Continue". Returns whether Pic1's description changed.
bool Announcements::nameCatchers()
{
    const GameView game(m_form);
    const CatchersNamedFor now{game.stage(), game.yellowTarget(), game.orangeTarget()};
    if (m_catchersNamedFor == now)
        return false;
    m_catchersNamedFor = now;
    bool described = false;
    switch (game.stage()) {
    case GameView::Stage::Ready:
        rename(m_form.Pic1, QStringLiteral("New game"));
        described = describe(m_form.Pic1, howToStart(game));
        break;
    case GameView::Stage::Running:
        rename(m_form.Pic1, yellowTarget(game));
        described = describe(m_form.Pic1, QString());
        break;
    case GameView::Stage::Over:
        break;
    }
    rename(m_form.Pic2, orangeTarget(game));
    return described;
}

// After the end neither catcher takes keys until "Continue": the window
// holds the input then, and it says how the game stands after its title.
void Announcements::nameWindow()
{
    const GameView game(m_form);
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
