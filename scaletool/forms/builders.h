// Short ways to write the rows of a window description.
#pragma once
#include "forms.h"

namespace build {

using forms::ControlDesc;
using forms::Kind;

// Lets a row give its position as one braced group, {left, top, width, height}.
struct Place {
    int left, top, width, height;
};

// The values go in by position, so their order must follow ControlDesc. Members not given here
// keep their defaults until one of the builders below sets them. Being constexpr, the builders can
// fill tables at compile time.
constexpr ControlDesc control(Kind kind, const char* name, unsigned id, const char* parent, Place p)
{
    ControlDesc c{kind, name, id, parent, p.left, p.top, p.width, p.height};
    return c;
}

// A label reacts to the mouse only when a row passes onMouseUp, as the site label does.
constexpr ControlDesc label(const char* name, unsigned id, const char* parent, Place p, const char* text,
                         forms::Font font, forms::Colour colour, unsigned flags = 0, forms::Handler onMouseUp = nullptr)
{
    ControlDesc c = control(Kind::Label, name, id, parent, p);
    c.text = text;
    c.font = font;
    c.textColour = colour;
    c.flags = flags;
    c.onMouseUp = onMouseUp;
    return c;
}

constexpr ControlDesc button(const char* name, unsigned id, const char* parent, Place p, const char* text,
                          forms::Handler onClick, unsigned flags = 0)
{
    ControlDesc c = control(Kind::Button, name, id, parent, p);
    c.text = text;
    c.onClick = onClick;
    c.flags = flags;
    return c;
}

// items carries no length of its own, so count must not exceed the array's size.
constexpr ControlDesc dropDown(const char* name, unsigned id, const char* parent, Place p, const char* const* items,
                            int count, forms::Handler onSelect)
{
    ControlDesc c = control(Kind::DropDown, name, id, parent, p);
    c.items = items;
    c.itemCount = count;
    c.onSelect = onSelect;
    return c;
}

// text is a colour here, unlike in label and button, where it is the caption.
constexpr ControlDesc edit(const char* name, unsigned id, const char* parent, Place p, forms::Colour text,
                        forms::Colour back, unsigned flags = 0, int maxBytes = 0)
{
    ControlDesc c = control(Kind::Edit, name, id, parent, p);
    c.textColour = text;
    c.backColour = back;
    c.flags = flags;
    c.maxBytes = maxBytes;
    return c;
}

}  // namespace build
