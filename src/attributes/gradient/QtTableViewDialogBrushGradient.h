#pragma once

#include <QColor>
#include <QDialog>

class QDoubleSpinBox;
class QtPushButtonColor;
class QtTableViewBrushGradient;

/// "Brush gradient value": edits one pair of the gradient table, a position in 0..1 and a colour.
class QtTableViewDialogBrushGradient : public QDialog {
    Q_OBJECT

public:
    explicit QtTableViewDialogBrushGradient(QtTableViewBrushGradient *table);

    void setPositionEnabled(bool enabled);
    double position() const;
    void setPosition(double position);
    QColor color() const;
    void setColor(const QColor &color);

private:
    QDoubleSpinBox *m_position;
    QtPushButtonColor *m_color;
};
