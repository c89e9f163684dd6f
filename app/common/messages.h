#pragma once

// The numbered confirmation questions of the program, the program-wide sequence of
// unique numbers, and the placing of one window over another.

#include <QString>

#include "contract/variant.h"


// Asks question `number` of the catalogue (inserting `text` where the question takes
// one) and returns the answer: vbYes, vbNo or vbCancel. A number outside the catalogue
// asks nothing and gives an Empty value.
Variant ShowMessage(int number, const QString& text = QString());

// A counter of unique numbers: 0 first, then 1, 2 ... never negative; it stays at the
// largest 32-bit number once it gets there.
class SequenceCounter
{
public:
    explicit SequenceCounter(qint32 first = 0) : m_next(first) {}
    qint32 next();

private:
    qint32 m_next;
};

// The next number of the program-wide sequence, which lives for the whole run.
qint32 NextSequence();
