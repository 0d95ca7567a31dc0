#pragma once

namespace forms {

// A place or size of a design, in twips: 15 to a logical pixel at 96 dpi.
// It is made only from a value known when the program is built, and only
// from a whole pixel's worth of twips, so a design value that would be cut
// short stops the build instead.
class Twips
{
public:
    consteval Twips(int value)
        : m_pixels(value / 15)
    {
        if (value % 15 != 0)
            designValueIsNotAWholePixel();
    }

    constexpr int pixels() const { return m_pixels; }

private:
    // Not constexpr, and never defined: a call to it cannot be evaluated at
    // compile time, so the compiler names it where a value is refused.
    static void designValueIsNotAWholePixel();

    int m_pixels;
};

// Twips to logical pixels.
constexpr int twips(Twips value)
{
    return value.pixels();
}

} // namespace forms
