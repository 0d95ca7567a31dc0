#include "driver.h"

#include "rowcharacters.h"
#include "window/frmkf.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <limits>

namespace model {

namespace {

QString text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString text(int value)
{
    return QString::number(value);
}

QString text(const QString &value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString text(const char *value)
{
    return QLatin1StringView(value);
}

template <typename T>
void check(QStringList &differences, const char *what, const T &expected, const T &actual)
{
    if (!(expected == actual))
        differences
            << QStringLiteral("%1: model %2, window %3").arg(QLatin1StringView(what), text(expected), text(actual));
}

// The state as the window shows it, for the report.
const char *windowState(const Frmkf &form)
{
    const QWidget *holder = form.focusWidget();
    if (!form.Timer1->isEnabled())
        return form.Lbljatka->isHidden() ? stateName(State::Ready) : stateName(State::GameOver);
    if (holder == form.Pic2)
        return stateName(State::WaitingForOrange);
    if (holder == form.Pic1)
        return stateName(State::WaitingForYellow);
    return "running with the input on neither catcher";
}

const char *holderName(const Frmkf &form)
{
    const QWidget *holder = form.focusWidget();
    if (!holder || holder == &form)
        return catcherName(Catcher::None);
    if (holder == form.Pic1)
        return catcherName(Catcher::Pic1);
    if (holder == form.Pic2)
        return catcherName(Catcher::Pic2);
    return "another control";
}

} // namespace

Driver::Driver()
    : m_form(std::make_unique<Frmkf>())
{
    // The driver alone ticks the clock (tickNow()); the real interval would
    // add ticks at whatever moments the run happens to take a second.
    m_form->Timer1->setInterval(std::numeric_limits<int>::max());
    // Likewise the five end beeps sound as they are asked for, not a gap apart.
    m_form->setBeepGap(0);
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        qFatal("the game window was not shown");
    QObject::connect(m_form.get(), &Frmkf::beeped, m_form.get(), [this] { ++m_beeps; });
    m_layout = std::make_unique<Layout>(*m_form);
}

Driver::~Driver() = default;

void Driver::pressKey(int key, int modifiers, const QString &text, bool autoRepeat)
{
    qt_handleKeyEvent(m_form->windowHandle(), QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text,
                      autoRepeat);
}

void Driver::releaseKey(int key, int modifiers, const QString &text, bool autoRepeat)
{
    qt_handleKeyEvent(m_form->windowHandle(), QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text,
                      autoRepeat);
}

void Driver::typeText(const QString &text, int key, int modifiers)
{
    pressKey(key, modifiers, text, false);
    for (int code : codesOf(text))
        m_game.keyPress(code);
    releaseKey(key, modifiers, text, false);
}

QSize Driver::windowSize() const
{
    // The platform may keep a window smaller than asked for, or keep a
    // maximised one large while the widget takes the asked-for size; a click
    // lands only where both are.
    return m_form->windowHandle()->geometry().size().boundedTo(m_form->size());
}

bool Driver::insideWindow(QPoint pos) const
{
    return QRect(QPoint(0, 0), windowSize()).contains(pos);
}

void Driver::clickAt(QPoint pos)
{
    const Layout::Control *control = m_layout->landing(pos, m_game);
    if (!control)
        return;
    switch (control->role) {
    case Layout::Role::YellowKey:
        m_game.clickRow(Row::Yellow, control->index);
        break;
    case Layout::Role::OrangeKey:
        m_game.clickRow(Row::Orange, control->index);
        break;
    case Layout::Role::Continue:
        m_game.clickContinue();
        break;
    case Layout::Role::StartHint:
    case Layout::Role::Other:
        break;
    }
}

QStringList Driver::apply(const Event &e)
{
    QWindow *window = m_form->windowHandle();
    const auto button = Qt::MouseButton(e.button);
    const auto modifiers = Qt::KeyboardModifiers(e.modifiers);

    switch (e.kind) {
    case Event::Key:
        typeText(QString(QChar(e.code)), keyStrokeFor(e.code).key, e.modifiers);
        break;
    case Event::AutoRepeat: {
        const KeyStroke stroke = keyStrokeFor(e.code);
        const QString character(QChar(e.code));
        pressKey(stroke.key, stroke.modifiers, character, false);
        m_game.keyPress(e.code);
        for (int i = 0; i < e.count; ++i) {
            pressKey(stroke.key, stroke.modifiers, character, true);
            m_game.keyPress(e.code);
        }
        releaseKey(stroke.key, stroke.modifiers, character, false);
        break;
    }
    case Event::Release:
        releaseKey(keyStrokeFor(e.code).key, keyStrokeFor(e.code).modifiers, QString(QChar(e.code)), false);
        break;
    case Event::Text: {
        // An input method can hand over several characters at once; each
        // goes to the catcher holding the input when its turn comes.
        QString characters;
        for (int i = 0; i < e.count; ++i)
            characters += QChar((e.code >> (8 * i)) & 0xFF);
        typeText(characters, Qt::Key_unknown, Qt::NoModifier);
        break;
    }
    case Event::NonLatin1: {
        const QString character = nonLatin1Texts().at(e.code);
        typeText(character, Qt::Key_unknown, Qt::NoModifier);
        break;
    }
    case Event::NoText: {
        const int key = noTextKeys().at(e.code).key;
        pressKey(key, Qt::NoModifier, QString(), false);
        releaseKey(key, Qt::NoModifier, QString(), false);
        break;
    }
    case Event::Tab:
        typeText(QStringLiteral("\t"), Qt::Key_Tab, Qt::NoModifier);
        break;
    case Event::Backtab: {
        // Shift+Tab is a tab like any other, whether or not it carries text.
        const QString character = e.code ? QStringLiteral("\t") : QString();
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier, character, false);
        m_game.keyPress(9);
        releaseKey(Qt::Key_Backtab, Qt::ShiftModifier, character, false);
        break;
    }
    case Event::Click:
        if (!insideWindow(e.pos))
            break; // a click off the window never reaches it
        QTest::mouseClick(window, button, modifiers, e.pos);
        if (button == Qt::LeftButton)
            clickAt(e.pos);
        break;
    case Event::DoubleClick:
        if (!insideWindow(e.pos))
            break;
        QTest::mouseDClick(window, button, modifiers, e.pos);
        if (button == Qt::LeftButton) {
            // Two clicks; the second lands on what the first left there.
            clickAt(e.pos);
            clickAt(e.pos);
        }
        break;
    case Event::Drag: {
        if (!insideWindow(e.pos) || !insideWindow(e.pos2))
            break;
        const Layout::Control *pressed = m_layout->landing(e.pos, m_game);
        QTest::mousePress(window, Qt::LeftButton, {}, e.pos);
        QTest::mouseMove(window, e.pos2);
        QTest::mouseRelease(window, Qt::LeftButton, {}, e.pos2);
        // Only a release on the label pressed makes a click.
        if (pressed && pressed->rect.contains(e.pos2))
            clickAt(e.pos);
        break;
    }
    case Event::HeldClick: {
        if (!insideWindow(e.pos) || !insideWindow(e.pos2))
            break;
        const Layout::Control *pressed = m_layout->landing(e.pos, m_game);
        QTest::mousePress(window, Qt::LeftButton, {}, e.pos);
        if (e.count) {
            typeText(QString(QChar(e.code)), keyStrokeFor(e.code).key, keyStrokeFor(e.code).modifiers);
        } else {
            m_form->Timer1->tickNow();
            m_game.tick();
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, e.pos2);
        // A label that the key or the tick has hidden meanwhile takes no click.
        if (pressed && pressed->rect.contains(e.pos2) && m_layout->landing(e.pos, m_game) == pressed)
            clickAt(e.pos);
        break;
    }
    case Event::Tick:
        m_form->Timer1->tickNow();
        m_game.tick();
        break;
    case Event::Resize:
        m_form->resize(e.size);
        break;
    case Event::Maximise:
        m_form->showMaximized();
        break;
    case Event::Restore:
        m_form->showNormal();
        break;
    case Event::Reactivate:
        if (!m_otherWindow) {
            m_otherWindow = std::make_unique<QWidget>();
            m_otherWindow->setGeometry(0, 0, 16, 16);
            m_otherWindow->show();
        }
        m_otherWindow->activateWindow();
        QCoreApplication::processEvents();
        m_form->activateWindow();
        break;
    }
    QCoreApplication::processEvents();
    return compare();
}

QStringList Driver::compare() const
{
    const Observation o = m_game.observe();
    const Frmkf &f = *m_form;
    QStringList d;

    check(d, "state", text(stateName(o.state)), text(windowState(f)));
    check(d, "keyboard input", text(catcherName(o.holder)), text(holderName(f)));
    check(d, "Pic1 holds the input", o.holder == Catcher::Pic1, f.Pic1->holdsInput());
    check(d, "Pic2 holds the input", o.holder == Catcher::Pic2, f.Pic2->holdsInput());
    check(d, "Pic1 enabled", o.pic1Enabled, f.Pic1->isEnabled());
    check(d, "Pic2 enabled", o.pic2Enabled, f.Pic2->isEnabled());
    check(d, "Pic1 shown", true, !f.Pic1->isHidden());
    check(d, "Pic2 shown", true, !f.Pic2->isHidden());
    check(d, "window shown", true, f.isVisible());
    check(d, "window enabled", true, f.isEnabled());
    check(d, "Timer1 enabled", o.timerEnabled, f.Timer1->isEnabled());
    check(d, "chosen", int(o.chosen), int(f.chosen));
    check(d, "chosen2", int(o.chosen2), int(f.chosen2));
    check(d, "Lblchosen", o.chosenCaption, f.Lblchosen->caption());
    check(d, "Lblchosen2", o.chosen2Caption, f.Lblchosen2->caption());
    check(d, "tens", int(o.tens), int(f.tens));
    check(d, "ones", int(o.ones), int(f.ones));
    check(d, "Lblkello1", o.kello1, f.Lblkello1->caption());
    check(d, "Lblkello2", o.kello2, f.Lblkello2->caption());
    check(d, "Lblkaksari", o.kaksari, f.Lblkaksari->caption());
    check(d, "Lblkello3", o.kello3, f.Lblkello3->caption());
    check(d, "Lblkello4", o.kello4, f.Lblkello4->caption());
    check(d, "points", int(o.points), int(f.points));
    check(d, "Lblpisteet", o.pisteetCaption, f.Lblpisteet->caption());
    if (o.pressed)
        check(d, "pressed", int(*o.pressed), int(f.pressed));
    check(d, "Lblstart shown", o.startShown, !f.Lblstart->isHidden());
    check(d, "Lbljatka shown", o.continueShown, !f.Lbljatka->isHidden());
    for (qint16 i = 0; i < design::rowLength; ++i) {
        const bool yellow = !(*f.Label1)[i]->isHidden();
        const bool orange = !(*f.Label2)[i]->isHidden();
        if (yellow != o.rowsShown || orange != o.rowsShown) {
            d << QStringLiteral("character key %1: model %2, window Label1(%1) %3 and Label2(%1) %4")
                     .arg(i)
                     .arg(o.rowsShown ? QStringLiteral("shown") : QStringLiteral("hidden"),
                          yellow ? QStringLiteral("shown") : QStringLiteral("hidden"),
                          orange ? QStringLiteral("shown") : QStringLiteral("hidden"));
            break;
        }
    }
    check(d, "beeps", o.beeps, m_beeps);
    return d;
}

Failure replay(const QList<Event> &events)
{
    Driver driver;
    for (qsizetype i = 0; i < events.size(); ++i) {
        QStringList differences = driver.apply(events.at(i));
        if (!differences.isEmpty())
            return {i, differences};
    }
    return {};
}

QList<Event> shrink(QList<Event> failing, const ShrinkOptions &options)
{
    // A candidate that fails is also cut after the event where it first
    // fails, which shortens it for free.
    const auto fails = [](QList<Event> &candidate) {
        const Failure failure = replay(candidate);
        if (failure.after < 0)
            return false;
        candidate.resize(failure.after + 1);
        return true;
    };
    const auto adopt = [&](QList<Event> &candidate) {
        failing = std::move(candidate);
        if (options.progress)
            options.progress(failing.size());
    };
    const bool again = fails(failing);
    if (options.reproducible)
        *options.reproducible = again;
    if (!again)
        return failing; // not reproducible from a fresh window: keep it whole

    // First drop whole kinds of events at once: most kinds have nothing to
    // do with a given fault, and this costs one replay per kind.
    for (int kind = 0; kind <= Event::Reactivate && !options.deadline.hasExpired(); ++kind) {
        QList<Event> without;
        for (const Event &e : std::as_const(failing)) {
            if (e.kind != kind)
                without.append(e);
        }
        if (without.size() < failing.size() && fails(without))
            adopt(without);
    }

    // Then classic ddmin: try each chunk on its own, then each complement,
    // with finer chunks when neither fails.
    qsizetype chunks = 2;
    while (failing.size() >= 2 && !options.deadline.hasExpired()) {
        const qsizetype size = failing.size();
        const qsizetype chunk = (size + chunks - 1) / chunks;
        bool reduced = false;
        for (qsizetype start = 0; start < size && !reduced && !options.deadline.hasExpired(); start += chunk) {
            QList<Event> only = failing.mid(start, chunk);
            if (only.size() < size && fails(only)) {
                adopt(only);
                chunks = 2;
                reduced = true;
            }
        }
        for (qsizetype start = 0; start < size && !reduced && !options.deadline.hasExpired(); start += chunk) {
            QList<Event> rest = failing.first(start) + failing.mid(start + chunk);
            if (fails(rest)) {
                adopt(rest);
                chunks = qMax<qsizetype>(chunks - 1, 2);
                reduced = true;
            }
        }
        if (reduced)
            continue;
        if (chunks >= size)
            break;
        chunks = qMin(chunks * 2, size);
    }
    return failing;
}

} // namespace model
