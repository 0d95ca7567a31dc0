// The plain peer: the game's start window written the obvious way in Qt
// Widgets, with QLabel for every caption and nothing of the game behind it.
// The same size, captions, faces, colours, alignment and borders as the
// game's window (the design as the tests write it down, tests/oracle), the
// two key catchers at their places, "Continue" hidden, and the window icon
// in the same six sizes, set before show(). bench_startup measures the game
// against it and checks that the two start windows are the same pixels.
//
// It makes the two choices that a careful Qt developer makes for this
// window, so that it is a fair measure and not a slow one: it reads the
// icon's art as the XPM it is (QPixmap would otherwise load every image
// plugin to ask each whether it reads the file), and its fonts ask for no
// fallback faces (every caption is ASCII, which each face covers).

#include "design.h"
#include "pixelart.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace {

QPalette colours(QRgb ink, QRgb back)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Window, back);
    return palette;
}

QFont fontOf(const design::Font &wanted)
{
    QFont font = design::qtFont(wanted);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QLabel *addLabel(QWidget *window, const QRect &box, const QString &text)
{
    auto *label = new QLabel(text, window);
    label->setGeometry(box);
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("KEY-FRENZY"));
    window.resize(design::clientSize);
    window.setPalette(colours(design::black, design::black));
    window.setAutoFillBackground(true);
    window.setFont(fontOf({design::Face::Default, 11}));

    QIcon icon;
    for (const design::IconSize &size : design::icons) {
        const QPixmap art(QStringLiteral(":/icons/key-frenzy-%1.xpm").arg(size.art), "XPM");
        icon.addPixmap(art.scaled(size.size, size.size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    window.setWindowIcon(icon);

    for (const design::Caption &caption : design::captionsAtStart()) {
        // A key of the rows: its caption inside a sunken border one pixel wide.
        const bool key = caption.name.startsWith(QLatin1StringView("Label"));
        QLabel *label = addLabel(&window, key ? caption.box.adjusted(-1, -1, 1, 1) : caption.box, caption.text);
        label->setFont(fontOf(caption.font));
        label->setAlignment(caption.alignment | Qt::AlignTop);
        label->setPalette(colours(caption.ink, caption.back));
        if (key) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            // A framed label indents its text by half an "x" from the frame.
            label->setIndent(0);
        }
    }
    for (const QRect &box : {design::Pic1, design::Pic2}) {
        auto *catcher = new QWidget(&window);
        catcher->setGeometry(box);
        catcher->setPalette(colours(design::black, design::black));
        catcher->setAutoFillBackground(true);
        catcher->setFocusPolicy(Qt::StrongFocus);
    }
    QLabel *continueLabel = addLabel(&window, design::Lbljatka, QStringLiteral("Continue"));
    continueLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    continueLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    continueLabel->setIndent(0);
    continueLabel->setBackgroundRole(QPalette::Button);
    continueLabel->setForegroundRole(QPalette::ButtonText);
    continueLabel->hide();

    window.show();
    return QApplication::exec();
}
