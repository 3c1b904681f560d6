#pragma once
// A status-bar panel painted in chosen colours, fitted to its text plus 75 twips (5 px).

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;

// Colours are given as &H00BBGGRR values, as the screens name them.
QColor colorFromBgr(quint32 bgr);

// alignment: 3 left, 4 right, anything else centred. Returns false when nothing could be painted.
bool PanelText(QLabel* panel, const QString& text, quint32 backColorBgr, quint32 textColorBgr, int alignment = 3,
               const QFont* font = nullptr);
