// Which event of which control runs which handler.

#include "window/frmkf.h"

void Frmkf::bindEvents()
{
    connect(Pic1, &forms::PictureBox::keyPress, this, &Frmkf::Pic1_KeyPress);
    connect(Pic2, &forms::PictureBox::keyPress, this, &Frmkf::Pic2_KeyPress);
    connect(Timer1, &forms::Timer::tick, this, &Frmkf::Timer1_Timer);
    connect(Lbljatka, &forms::Label::clicked, this, &Frmkf::Lbljatka_Click);
    connect(Label1, &forms::LabelArray::clicked, this, &Frmkf::Label1_Click);
    connect(Label2, &forms::LabelArray::clicked, this, &Frmkf::Label2_Click);
}

void Frmkf::load()
{
    Form_Load();
}
