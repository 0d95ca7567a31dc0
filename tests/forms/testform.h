#pragma once

#include "window/forms/form.h"

// A form with nothing to load, for the controls under test.
class TestForm : public forms::Form
{
protected:
    void load() override {}
};
