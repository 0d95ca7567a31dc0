#pragma once

#include "window/forms/fonts.h"
#include "window/forms/form.h"
#include "window/forms/label.h"
#include "window/forms/labelarray.h"
#include "window/forms/picturebox.h"
#include "window/forms/timer.h"

#include <QString>

// The game's one window: its controls, the game state, and the handlers
// that its controls' events are bound to. The names are the design's: a
// control's kind (Lbl label, Pic picture box) and a word, some of them
// Finnish (ots title, kello clock, kaksari colon, pisteet points, jatka
// continue), and a digit for the second of a pair.
class Frmkf : public forms::Form
{
    Q_OBJECT

public:
    explicit Frmkf(QWidget *parent = nullptr);

    // The design's display face: Arial Black, a family of a single black
    // face, and the Black face of Roboto where it is not installed.
    static constexpr forms::DisplayFace designFace{QLatin1StringView("Arial Black"), QLatin1StringView("Roboto"),
                                                   QFont::Black};

    // The rules of a game, as the design fixes them: the start-up, the
    // clock, "Continue" and the design's captions take them from here.
    static constexpr qint16 startTens = 1;      // a game's 15 seconds: the tens digit
    static constexpr qint16 startOnes = 5;      // and the ones digit
    static constexpr qint16 startChosen = 'S';  // the yellow target at every start
    static constexpr qint16 startChosen2 = 'T'; // the orange target at every start
    static constexpr int clockInterval = 1000;  // ms from one tick of the clock to the next
    static constexpr int endBeeps = 5;          // beeps at the end of a game
    // The seconds left that a screen reader is told of while a game runs.
    static constexpr int announcedSeconds[] = {10, 5};

    // Controls, as the design lays them out (frmkf_design.cpp).
    forms::Label *Lblots = nullptr;       // the title, "KEY-FRENZY"
    forms::Label *Lblchosenots = nullptr; // the heading above the targets
    forms::Label *Lblchosen = nullptr;    // the yellow target, in large
    forms::Label *Lblchosen2 = nullptr;   // the orange target, in large
    forms::PictureBox *Pic1 = nullptr;    // the key catcher of the yellow target, unseen
    forms::PictureBox *Pic2 = nullptr;    // the key catcher of the orange target, unseen
    forms::Label *Lblkello1 = nullptr;    // the clock: minutes, tens digit, always " 0"
    forms::Label *Lblkello2 = nullptr;    // the clock: minutes, ones digit, always " 0"
    forms::Label *Lblkaksari = nullptr;   // the clock's colon
    forms::Label *Lblkello3 = nullptr;    // the clock: seconds left, tens digit
    forms::Label *Lblkello4 = nullptr;    // the clock: seconds left, ones digit
    forms::Label *Lblpisteet = nullptr;   // the score
    forms::Label *Lblstart = nullptr;     // the start hint, shown until a game starts
    forms::LabelArray *Label1 = nullptr;  // the yellow row: 39 keys that set the yellow target
    forms::LabelArray *Label2 = nullptr;  // the orange row: 39 keys that set the orange target
    forms::Label *Lbljatka = nullptr;     // the "Continue" label, shown when a game is over
    forms::Label *Lblversion = nullptr;   // the credit "Version 1.00"
    forms::Label *Lblwritten = nullptr;   // the credit "Written in C++ with Qt"
    forms::Timer *Timer1 = nullptr;       // the clock's timer: runs exactly while a game does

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

    // Handlers (game/), each named after its control and event. koodi (code)
    // is the character code of the key struck, which a handler that takes the
    // key sets to 0; Index is the key clicked in a row, 0 to 38.
    void Form_Load();                  // the window is loaded: the state of every start
    void Pic1_KeyPress(qint16 &koodi); // a key struck while the yellow catcher holds the input
    void Pic2_KeyPress(qint16 &koodi); // a key struck while the orange catcher holds the input
    void Timer1_Timer();               // a tick of the clock: a second less
    void Lbljatka_Click();             // "Continue": ready for the next game
    void Label1_Click(qint16 Index);   // a key of the yellow row: a new yellow target
    void Label2_Click(qint16 Index);   // a key of the orange row: a new orange target

    // The window's own procedures (game/).
    void tarkistus1(); // the check of a yellow strike (tarkistus: check)
    void tarkistus2(); // the check of an orange strike
    void peliloppu();  // the end of a game (peli: game, loppu: end)

    QString keytext; // the key being normalised; empty between key presses
};
