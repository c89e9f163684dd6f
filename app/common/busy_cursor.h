#pragma once

// The hourglass over the whole program while an object of this class lives: put up when
// it is made, taken down when it goes, on every path out of the caller. Without a
// graphical application (a tool or a test without one) it does nothing.

class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_shown = false;
};
