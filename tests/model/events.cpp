#include "events.h"

#include "design.h"
#include "window/frmkf.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>

namespace model {

const QList<QString> &nonLatin1Texts()
{
    // Some of these upper-case to a target letter ("ſ" and "ı" to S and I,
    // "ﬀ" to FF, the full-width S to itself): outside Latin-1 they must
    // still arrive as "?" and hit nothing.
    // Laid out by hand: clang-format 14 and 19 align columns of non-ASCII
    // text differently.
    // clang-format off
    static const QList<QString> texts = {
        QStringLiteral("€"), QStringLiteral("ł"), QStringLiteral("Ω"), QStringLiteral("Ж"),
        QStringLiteral("あ"), QStringLiteral("😀"), QStringLiteral("ſ"), QStringLiteral("ı"),
        QStringLiteral("ﬀ"), QStringLiteral("\u212A"), QStringLiteral("ẞ"), QStringLiteral("Ｓ"),
        QStringLiteral("ǅ"), QStringLiteral("ŝ"),
    };
    // clang-format on
    return texts;
}

const QList<NoTextKey> &noTextKeys()
{
    // A table laid out by hand.
    // clang-format off
    static const QList<NoTextKey> keys = {
        {Qt::Key_Shift, "Shift"},     {Qt::Key_Control, "Control"}, {Qt::Key_Alt, "Alt"},
        {Qt::Key_Meta, "Meta"},       {Qt::Key_CapsLock, "CapsLock"}, {Qt::Key_NumLock, "NumLock"},
        {Qt::Key_F1, "F1"},           {Qt::Key_F5, "F5"},           {Qt::Key_F12, "F12"},
        {Qt::Key_Left, "Left"},       {Qt::Key_Right, "Right"},     {Qt::Key_Up, "Up"},
        {Qt::Key_Down, "Down"},       {Qt::Key_Home, "Home"},       {Qt::Key_End, "End"},
        {Qt::Key_PageUp, "PageUp"},   {Qt::Key_Insert, "Insert"},   {Qt::Key_Menu, "Menu"},
        {Qt::Key_Print, "Print"},     {Qt::Key_unknown, "unknown"}, {Qt::Key_S, "S without text"},
    };
    // clang-format on
    return keys;
}

KeyStroke keyStrokeFor(int code)
{
    if (code >= 'a' && code <= 'z')
        return {Qt::Key_A + (code - 'a'), Qt::NoModifier};
    if (code >= 'A' && code <= 'Z')
        return {code, Qt::ShiftModifier};
    switch (code) {
    case 0:
        return {Qt::Key_Space, Qt::ControlModifier};
    case 8:
        return {Qt::Key_Backspace, Qt::NoModifier};
    case 9:
        return {Qt::Key_I, Qt::ControlModifier}; // a tab that is not the Tab key
    case 13:
        return {Qt::Key_Return, Qt::NoModifier};
    case 27:
        return {Qt::Key_Escape, Qt::NoModifier};
    case 28:
        return {Qt::Key_Backslash, Qt::ControlModifier};
    case 29:
        return {Qt::Key_BracketRight, Qt::ControlModifier};
    case 30:
        return {Qt::Key_AsciiCircum, Qt::ControlModifier};
    case 31:
        return {Qt::Key_Underscore, Qt::ControlModifier};
    case 127:
        return {Qt::Key_Delete, Qt::NoModifier};
    default:
        break;
    }
    if (code < 32)
        return {Qt::Key_A + (code - 1), Qt::ControlModifier};
    if (code < 127)
        return {code, Qt::NoModifier};
    if (code < 160)
        return {Qt::Key_unknown, Qt::NoModifier}; // C1 controls: no key sends them
    // Qt names Latin-1 letters by their capitals.
    if (code >= 0xE0 && code <= 0xFE && code != 0xF7)
        return {code - 32, Qt::NoModifier};
    return {code, Qt::NoModifier};
}

QList<int> codesOf(const QString &text)
{
    QList<int> codes;
    for (const char32_t c : QStringView(text).toUcs4())
        codes.append(c < 256 ? int(c) : '?');
    return codes;
}

Layout::Layout(const Frmkf &form)
{
    for (const design::Control &drawn : design::controls()) {
        Control control{drawn.name, drawn.box, Role::Other, 0};
        for (int i = 0; i < design::rowLength; ++i) {
            if (drawn.box == design::Label1(i))
                control.role = Role::YellowKey, control.index = i;
            if (drawn.box == design::Label2(i))
                control.role = Role::OrangeKey, control.index = i;
        }
        if (drawn.box == design::Lbljatka)
            control.role = Role::Continue;
        if (drawn.box == design::Lblstart)
            control.role = Role::StartHint;
        controls.append(control);
    }

    // The window keeps its children in the order they were created, and
    // stacks them so, the last on top, with its widgets over all its labels,
    // which it draws itself.
    const QObjectList stacking = form.children();
    const auto depth = [&](const Control &control) {
        const auto *child = form.findChild<QObject *>(control.name, Qt::FindDirectChildrenOnly);
        if (!child)
            qFatal("the window has no control %s", qPrintable(control.name));
        return stacking.indexOf(child) + (child->isWidgetType() ? stacking.size() : 0);
    };
    std::stable_sort(controls.begin(), controls.end(),
                     [&](const Control &a, const Control &b) { return depth(a) < depth(b); });
}

const Layout::Control *Layout::landing(QPoint pos, const Game &game) const
{
    for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
        bool shown = true;
        switch (it->role) {
        case Role::YellowKey:
        case Role::OrangeKey:
        case Role::StartHint:
            shown = game.rowsShown();
            break;
        case Role::Continue:
            shown = game.continueShown();
            break;
        case Role::Other:
            break;
        }
        if (shown && it->rect.contains(pos))
            return &*it;
    }
    return nullptr;
}

const Layout::Control *Layout::designAt(QPoint pos) const
{
    for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
        if (it->rect.contains(pos))
            return &*it;
    }
    return nullptr;
}

namespace {

QString characterName(int code)
{
    if (code > 32 && code < 127)
        return QStringLiteral("'%1' (%2)").arg(QChar(code)).arg(code);
    if (code >= 160)
        return QStringLiteral("'%1' (%2)").arg(QChar(code)).arg(code);
    return QStringLiteral("code %1").arg(code);
}

QString placeName(QPoint pos, const Layout &layout)
{
    const Layout::Control *control = layout.designAt(pos);
    return QStringLiteral("(%1,%2) over %3")
        .arg(pos.x())
        .arg(pos.y())
        .arg(control ? control->name : QStringLiteral("the window"));
}

QString buttonName(int button)
{
    switch (button) {
    case Qt::LeftButton:
        return QStringLiteral("left");
    case Qt::RightButton:
        return QStringLiteral("right");
    default:
        return QStringLiteral("middle");
    }
}

QString modifierNames(int modifiers)
{
    QString names;
    if (modifiers & Qt::ShiftModifier)
        names += QStringLiteral("Shift+");
    if (modifiers & Qt::ControlModifier)
        names += QStringLiteral("Ctrl+");
    if (modifiers & Qt::AltModifier)
        names += QStringLiteral("Alt+");
    return names;
}

} // namespace

QString describe(const Event &e, const Layout &layout)
{
    switch (e.kind) {
    case Event::Key:
        return QStringLiteral("key %1%2").arg(modifierNames(e.modifiers), characterName(e.code));
    case Event::AutoRepeat:
        return QStringLiteral("key %1 held, %2 repeats").arg(characterName(e.code)).arg(e.count);
    case Event::Release:
        return QStringLiteral("release only of %1").arg(characterName(e.code));
    case Event::Text: {
        QStringList names;
        for (int i = 0; i < e.count; ++i)
            names << characterName((e.code >> (8 * i)) & 0xFF);
        return QStringLiteral("one key event with the text %1").arg(names.join(QStringLiteral(", ")));
    }
    case Event::NonLatin1: {
        const QString text = nonLatin1Texts().at(e.code);
        return QStringLiteral("key '%1' (U+%2)").arg(text).arg(QStringView(text).toUcs4().value(0), 4, 16, QChar(u'0'));
    }
    case Event::NoText:
        return QStringLiteral("key without text: %1").arg(QLatin1StringView(noTextKeys().at(e.code).name));
    case Event::Tab:
        return QStringLiteral("Tab");
    case Event::Backtab:
        return e.code ? QStringLiteral("Shift+Tab (Backtab, text \"\\t\")")
                      : QStringLiteral("Shift+Tab (Backtab, no text)");
    case Event::Click:
        return QStringLiteral("%1%2 click at %3")
            .arg(modifierNames(e.modifiers), buttonName(e.button), placeName(e.pos, layout));
    case Event::DoubleClick:
        return QStringLiteral("%1%2 double click at %3")
            .arg(modifierNames(e.modifiers), buttonName(e.button), placeName(e.pos, layout));
    case Event::Drag:
        return QStringLiteral("left press at %1, release at %2")
            .arg(placeName(e.pos, layout), placeName(e.pos2, layout));
    case Event::HeldClick:
        return QStringLiteral("left press at %1, %2 while held, release at %3")
            .arg(placeName(e.pos, layout),
                 e.count ? QStringLiteral("key ") + characterName(e.code) : QStringLiteral("clock tick"),
                 placeName(e.pos2, layout));
    case Event::Tick:
        return QStringLiteral("clock tick");
    case Event::Resize:
        return QStringLiteral("resize to %1x%2").arg(e.size.width()).arg(e.size.height());
    case Event::Maximise:
        return QStringLiteral("maximise");
    case Event::Restore:
        return QStringLiteral("restore to normal size");
    case Event::Reactivate:
        return QStringLiteral("window deactivated and activated again");
    }
    return QStringLiteral("?");
}

Generator::Generator(std::uint64_t seed, const Layout &layout)
    : m_rng(seed)
    , m_layout(layout)
    , m_nextMarathonAt(10000 + qint64(seed % 5000))
{
}

void Generator::choosePlayer(qint64 eventsSoFar)
{
    if (eventsSoFar >= m_nextMarathonAt) {
        m_player = Player::Marathon;
        m_nextMarathonAt = eventsSoFar + 150000;
        ++m_marathons;
        return;
    }
    m_player = chance(50) ? Player::Chaotic : Player::Skilled;
}

Event Generator::refusedChoice(const Game &game, QSize windowSize)
{
    const Observation o = game.observe();
    const bool yellowRow = chance(50);
    const int index = design::rowIndex(char(yellowRow ? o.chosen2 : o.chosen));
    Event e;
    e.kind = Event::Click;
    e.button = Qt::LeftButton;
    e.pos = pointIn(rowKeyRect(yellowRow ? Layout::Role::YellowKey : Layout::Role::OrangeKey, index), windowSize);
    return e;
}

Event Generator::strikeWhilePressed(const Game &game, QSize windowSize)
{
    QRect pressed;
    if (chance(15)) {
        for (const auto &c : m_layout.controls) {
            if (c.role == Layout::Role::StartHint)
                pressed = c.rect;
        }
    } else {
        pressed = rowKeyRect(chance(50) ? Layout::Role::YellowKey : Layout::Role::OrangeKey, below(design::rowLength));
    }
    Event e;
    e.kind = Event::HeldClick;
    e.pos = pointIn(pressed, windowSize);
    // Mostly released where it was pressed: a click, were the label still there.
    e.pos2 = chance(70) ? pointIn(pressed, windowSize) : clickOn(game, windowSize, true).pos;
    e.count = 1;
    e.code = strikeCode(game.observe().chosen);
    return e;
}

// The key that strikes a target, in either case.
int Generator::strikeCode(qint16 target)
{
    return target >= 'A' && target <= 'Z' && chance(50) ? target + 32 : target;
}

int Generator::characterCode(const Game &game)
{
    const Observation o = game.observe();
    const int pick = below(100);
    if (pick < 25)
        return o.chosen;
    if (pick < 45)
        return o.chosen2;
    if (pick < 55) {
        // The other case of a target letter, or the target itself.
        const int code = chance(50) ? o.chosen : o.chosen2;
        return code >= 'A' && code <= 'Z' ? code + 32 : code;
    }
    return below(256);
}

Event Generator::keyEvent(const Game &game)
{
    Event e;
    e.kind = Event::Key;
    e.code = characterCode(game);
    e.modifiers = keyStrokeFor(e.code).modifiers;
    if (chance(2))
        e.modifiers |= Qt::AltModifier;
    return e;
}

QPoint Generator::pointIn(const QRect &rect, QSize windowSize)
{
    const QRect inside = rect & QRect(QPoint(0, 0), windowSize);
    QPoint p;
    if (inside.isEmpty())
        p = QPoint(below(windowSize.width()), below(windowSize.height()));
    else
        p = QPoint(inside.left() + below(inside.width()), inside.top() + below(inside.height()));
    if (p.isNull())
        p = QPoint(1, 0); // QTest reads (0, 0) as the middle of the window
    return p;
}

int Generator::rowKeyIndex(const Game &game)
{
    // Often a target itself: clicking the other row's target is the refused
    // choice, clicking its own one chooses it again.
    if (chance(30)) {
        const Observation o = game.observe();
        const char code = char(chance(50) ? o.chosen : o.chosen2);
        return design::rowIndex(code);
    }
    return below(design::rowLength);
}

QRect Generator::rowKeyRect(Layout::Role row, int index) const
{
    for (const auto &c : m_layout.controls) {
        if (c.role == row && c.index == index)
            return c.rect;
    }
    return {};
}

Event Generator::clickOn(const Game &game, QSize windowSize, bool aimAtControls)
{
    Event e;
    e.kind = Event::Click;
    const int pick = below(100);
    QRect target(QPoint(0, 0), windowSize);
    if (aimAtControls && pick < 15) {
        for (const auto &c : m_layout.controls) {
            if (c.role == Layout::Role::Continue)
                target = c.rect;
        }
    } else if (aimAtControls && pick < 35) {
        target = rowKeyRect(Layout::Role::YellowKey, rowKeyIndex(game));
    } else if (aimAtControls && pick < 55) {
        target = rowKeyRect(Layout::Role::OrangeKey, rowKeyIndex(game));
    } else if (pick < 90) {
        target = m_layout.controls.at(below(int(m_layout.controls.size()))).rect;
    }
    e.pos = pointIn(target, windowSize);
    e.button = Qt::LeftButton;
    e.modifiers = Qt::NoModifier;
    return e;
}

Event Generator::anyEvent(const Game &game, QSize windowSize)
{
    Event e;
    int pick = below(100);
    const auto take = [&pick](int weight) {
        const bool taken = pick < weight;
        pick -= weight;
        return taken;
    };
    if (take(30))
        return keyEvent(game);
    if (take(4)) {
        e.kind = Event::AutoRepeat;
        e.code = characterCode(game);
        e.count = 1 + below(5);
    } else if (take(3)) {
        e.kind = Event::Release;
        e.code = characterCode(game);
    } else if (take(2)) {
        e.kind = Event::Text;
        e.count = 2 + below(3);
        e.code = 0;
        for (int i = 0; i < e.count; ++i)
            e.code |= characterCode(game) << (8 * i);
    } else if (take(5)) {
        e.kind = Event::NonLatin1;
        e.code = below(int(nonLatin1Texts().size()));
    } else if (take(6)) {
        e.kind = Event::NoText;
        e.code = below(int(noTextKeys().size()));
    } else if (take(4)) {
        e.kind = Event::Tab;
    } else if (take(3)) {
        e.kind = Event::Backtab;
        e.code = below(2);
    } else if (take(22)) {
        e = clickOn(game, windowSize, true);
        const int button = below(100);
        e.button = button < 85 ? Qt::LeftButton : button < 95 ? Qt::RightButton : Qt::MiddleButton;
        const int modifiers = below(100);
        e.modifiers = modifiers < 90 ? Qt::NoModifier : modifiers < 95 ? Qt::ShiftModifier : Qt::ControlModifier;
    } else if (take(3)) {
        e = clickOn(game, windowSize, true);
        e.kind = Event::DoubleClick;
        e.button = chance(85) ? Qt::LeftButton : Qt::RightButton;
    } else if (take(4)) {
        e = clickOn(game, windowSize, true);
        e.kind = Event::Drag;
        const Layout::Control *under = m_layout.designAt(e.pos);
        e.pos2 = under && chance(50) ? pointIn(under->rect, windowSize) : clickOn(game, windowSize, true).pos;
    } else if (take(2)) {
        e = clickOn(game, windowSize, true);
        e.kind = Event::HeldClick;
        const Layout::Control *under = m_layout.designAt(e.pos);
        e.pos2 = under && chance(80) ? pointIn(under->rect, windowSize) : clickOn(game, windowSize, true).pos;
        e.count = chance(75) ? 1 : 0;
        e.code = characterCode(game);
    } else if (take(8)) {
        e.kind = Event::Tick;
    } else if (take(1)) {
        e.kind = Event::Resize;
        e.size = QSize(200 + below(900), 150 + below(700));
    } else if (take(1)) {
        e.kind = Event::Maximise;
    } else if (take(1)) {
        e.kind = Event::Restore;
    } else {
        e.kind = Event::Reactivate;
    }
    return e;
}

Event Generator::next(const Game &game, QSize windowSize, qint64 eventsSoFar)
{
    const State state = game.state();
    if (state == State::Ready && m_lastState != State::Ready) {
        choosePlayer(eventsSoFar);
        m_refusalsLeft = m_player != Player::Marathon && chance(50) ? 1 + below(3) : 0;
    }
    m_lastState = state;
    if (state == State::Ready && m_refusalsLeft > 0) {
        --m_refusalsLeft;
        return refusedChoice(game, windowSize);
    }

    const auto strike = [&](qint16 target) {
        Event e;
        e.kind = Event::Key;
        e.code = strikeCode(target);
        e.modifiers = keyStrokeFor(e.code).modifiers;
        return e;
    };
    const auto continueClick = [&] {
        Event e = clickOn(game, windowSize, false);
        for (const auto &c : m_layout.controls) {
            if (c.role == Layout::Role::Continue)
                e.pos = pointIn(c.rect, windowSize);
        }
        return e;
    };
    const Observation o = game.observe();
    const bool running = state == State::WaitingForOrange || state == State::WaitingForYellow;
    const qint16 target = state == State::WaitingForOrange ? o.chosen2 : o.chosen;

    switch (m_player) {
    case Player::Chaotic:
        return anyEvent(game, windowSize);
    case Player::Skilled:
        if (state == State::Ready) {
            if (chance(30)) {
                // Choose a target.
                Event e = clickOn(game, windowSize, false);
                const auto row = chance(50) ? Layout::Role::YellowKey : Layout::Role::OrangeKey;
                e.pos = pointIn(rowKeyRect(row, rowKeyIndex(game)), windowSize);
                return e;
            }
            if (chance(40))
                return chance(50) ? strikeWhilePressed(game, windowSize) : strike(target);
        } else if (running) {
            if (chance(80))
                return strike(target);
            if (chance(30)) {
                Event e;
                e.kind = Event::Tick;
                return e;
            }
        } else if (chance(40)) {
            return continueClick();
        }
        return anyEvent(game, windowSize);
    case Player::Marathon:
        if (state == State::Ready)
            return strike(target);
        if (state == State::GameOver)
            return chance(90) ? continueClick() : anyEvent(game, windowSize);
        if (game.points() >= Game::maxPoints) {
            if (chance(5)) {
                Event e;
                e.kind = Event::Tick;
                return e;
            }
        } else if (game.secondsLeft() > 1 && below(4000) == 0) {
            Event e;
            e.kind = Event::Tick;
            return e;
        }
        if (chance(96))
            return strike(target);
        // Now and then anything else, as long as it cannot end the game early.
        for (;;) {
            Event e = anyEvent(game, windowSize);
            const bool ticks = e.kind == Event::Tick || (e.kind == Event::HeldClick && e.count == 0);
            if (!ticks || game.points() >= Game::maxPoints)
                return e;
        }
    }
    return anyEvent(game, windowSize);
}

} // namespace model
