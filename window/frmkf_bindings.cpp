// Which event of which control runs which handler.

#include "window/frmkf.h"

void Frmkf::bindEvents()
{
    // The lambda passes koodi on by reference, so a change the handler makes to the code reaches
    // the picture box's caller.
    Pic1->setKeyPressHandler([this](qint16 &koodi) { Pic1_KeyPress(koodi); });
    Pic2->setKeyPressHandler([this](qint16 &koodi) { Pic2_KeyPress(koodi); });
    connect(Timer1, &forms::Timer::tick, this, &Frmkf::Timer1_Timer);
    connect(Lbljatka, &forms::Label::clicked, this, &Frmkf::Lbljatka_Click);
    connect(Label1, &forms::LabelArray::clicked, this, &Frmkf::Label1_Click);
    connect(Label2, &forms::LabelArray::clicked, this, &Frmkf::Label2_Click);
}

// Only forwards to Form_Load, which sets nothing up here.
void Frmkf::load()
{
    Form_Load();
}
