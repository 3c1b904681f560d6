#pragma once
// Alternating row colours on a list: row 1 the first colour, row 2 the second, and so on.

#include <QtGlobal>

class ListView;
class QWidget;

// Colours are &H00BBGGRR values. Nothing happens unless the list has columns and at least one
// row; the colours then stay with the list (through refills) until it is given others.
// window: the window that holds the list (kept for the callers' form of the call).
void WarnaBarisListview(QWidget* window, ListView* list, quint32 colour1Bgr, quint32 colour2Bgr);
