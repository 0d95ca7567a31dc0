#include "window/announcements.h"

#include "window/forms/accessibleevents.h"
#include "window/forms/announcer.h"
#include "window/frmkf.h"

namespace {

// A character as it is said: a speech synthesiser passes over a lone comma,
// full stop or hyphen in silence.
QString spoken(const QString &character)
{
    if (character == u",")
        return QStringLiteral("comma");
    if (character == u".")
        return QStringLiteral("full stop");
    if (character == u"-")
        return QStringLiteral("hyphen");
    return character;
}

// The messages end on the character: "A is ..." or "strike A to ..." would
// be read with the word "a".
QString yellowTarget(const forms::Label *big)
{
    return QStringLiteral("Yellow target %1").arg(spoken(big->caption()));
}

QString orangeTarget(const forms::Label *big)
{
    return QStringLiteral("Orange target %1").arg(spoken(big->caption()));
}

QString gameOver(const Frmkf &form)
{
    return QStringLiteral("Time is up. Score %1.").arg(form.Lblpisteet->caption().trimmed());
}

QString howToStart(const Frmkf &form)
{
    const QString yellow = spoken(form.Lblchosen->caption());
    return QStringLiteral("Yellow target %1, orange target %2. To start, strike %1.")
        .arg(yellow, spoken(form.Lblchosen2->caption()));
}

// A number as the window shows it, without the blank before its digits.
int shownNumber(const forms::Label *label)
{
    return label->caption().trimmed().toInt();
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
    nameKeyCatchers();
    describeRows();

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
    m_announcer->announce(howToStart(m_form));
}

void Announcements::rowClicked(Row row, qint16 index)
{
    const bool yellow = row == Row::Yellow;
    const forms::Label *big = yellow ? m_form.Lblchosen : m_form.Lblchosen2;
    const forms::Label *key = (*(yellow ? m_form.Label1 : m_form.Label2))[index];
    // The click made the key the row's target, or it was the other row's
    // target already and the caption stayed.
    if (big->caption() == key->caption()) {
        nameKeyCatchers();
        m_announcer->announce(yellow ? yellowTarget(big) : orangeTarget(big));
    } else {
        const QString other = yellow ? QStringLiteral("orange") : QStringLiteral("yellow");
        m_announcer->announce(QStringLiteral("The %1 target is %2").arg(other, spoken(key->caption())));
    }
}

void Announcements::continueClicked()
{
    if (!m_form.Lbljatka->isHidden())
        return;
    m_scoreWhenQuiet.stop();
    nameKeyCatchers();
    m_announcer->announce(howToStart(m_form));
}

void Announcements::ticked()
{
    const int secondsLeft = 10 * shownNumber(m_form.Lblkello3) + shownNumber(m_form.Lblkello4);
    if (secondsLeft == 10 || secondsLeft == 5)
        m_announcer->announce(QStringLiteral("%1 seconds left").arg(secondsLeft));
}

void Announcements::beeped()
{
    // Only the end of a game beeps. Each beep puts the score off again, so
    // that it is said once, after the last, however the beeps are spaced.
    nameKeyCatchers();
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
    if (m_form.Lbljatka->isHidden())
        return;
    m_announcer->announce(gameOver(m_form));
}

// While a game is on, each catcher is named after the target it waits for.
// After the end both take no keys until "Continue", and the one that took
// them last is where a screen reader finds the input: both say how the game
// stands.
void Announcements::nameKeyCatchers()
{
    if (!m_form.Lbljatka->isHidden()) {
        const QString over = gameOver(m_form) + QStringLiteral(" Continue to play again.");
        rename(m_form.Pic1, over);
        rename(m_form.Pic2, over);
        return;
    }
    rename(m_form.Pic1, yellowTarget(m_form.Lblchosen));
    rename(m_form.Pic2, orangeTarget(m_form.Lblchosen2));
}

// Without a pixel changed: the rows read as lines of characters, and each
// key says which target a click on it sets.
void Announcements::describeRows()
{
    for (forms::Label *key : *m_form.Label1)
        key->setAccessibleDescription(QStringLiteral("Sets the yellow target"));
    for (forms::Label *key : *m_form.Label2)
        key->setAccessibleDescription(QStringLiteral("Sets the orange target"));
}
