#pragma once

#include "window/forms/fonts.h"
#include "window/forms/form.h"
#include "window/forms/label.h"
#include "window/forms/labelarray.h"
#include "window/forms/picturebox.h"
#include "window/forms/timer.h"

#include <QString>

// The game's one window: its controls, the game state, and the handlers
// that its controls' events are bound to.
class Frmkf : public forms::Form
{
    Q_OBJECT

public:
    explicit Frmkf(QWidget *parent = nullptr);

    // The design's display face: Arial Black, a family of a single black
    // face, and the Black face of Roboto where it is not installed.
    static constexpr forms::DisplayFace designFace{QLatin1StringView("Arial Black"), QLatin1StringView("Roboto"),
                                                   QFont::Black};

    // Controls, as the design lays them out (frmkf_design.cpp).
    forms::Label *Lblots = nullptr;
    forms::Label *Lblchosenots = nullptr;
    forms::Label *Lblchosen = nullptr;
    forms::Label *Lblchosen2 = nullptr;
    forms::PictureBox *Pic1 = nullptr;
    forms::PictureBox *Pic2 = nullptr;
    forms::Label *Lblkello1 = nullptr;
    forms::Label *Lblkello2 = nullptr;
    forms::Label *Lblkaksari = nullptr;
    forms::Label *Lblkello3 = nullptr;
    forms::Label *Lblkello4 = nullptr;
    forms::Label *Lblpisteet = nullptr;
    forms::Label *Lblstart = nullptr;
    forms::LabelArray *Label1 = nullptr;
    forms::LabelArray *Label2 = nullptr;
    forms::Label *Lbljatka = nullptr;
    forms::Label *Lblversion = nullptr;
    forms::Label *Lblwritten = nullptr;
    forms::Timer *Timer1 = nullptr;

    // Game state.
    qint16 chosen = 0;  // code of the yellow target
    qint16 chosen2 = 0; // code of the orange target
    qint16 tens = 0;    // seconds left, tens digit
    qint16 ones = 0;    // seconds left, ones digit
    qint16 points = 0;  // hits scored in this game
    qint16 pressed = 0; // upper-cased code of the last key struck

protected:
    void load() override;

private:
    void createControls();
    void bindEvents();

    // Handlers (game/).
    void Form_Load();
    void Pic1_KeyPress(qint16 &koodi);
    void Pic2_KeyPress(qint16 &koodi);
    void Timer1_Timer();
    void Lbljatka_Click();
    void Label1_Click(qint16 Index);
    void Label2_Click(qint16 Index);

    // The window's own procedures (game/).
    void tarkistus1();
    void tarkistus2();
    void peliloppu();

    QString keytext; // the key being normalised; empty between key presses
};
