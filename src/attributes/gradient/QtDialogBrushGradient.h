#pragma once

#include <QColor>
#include <QDialog>
#include <QMap>

class QComboBox;
class QtBrush;
class QtTableViewBrushGradient;

/// "Brush gradient": the modal gradient editor. It works on a copy of the brush's gradient of its current kind;
/// the caller hands gradientKind() and gradientPairs() to the brush when the editor is accepted.
class QtDialogBrushGradient : public QDialog {
    Q_OBJECT

public:
    QtDialogBrushGradient(QtBrush *brush, QWidget *parent);

    /// 0 circular, 1 horizontal, 2 vertical.
    int gradientKind() const;
    QMap<qreal, QColor> gradientPairs() const;

    /// Replaces the pairs by the file's; a file that cannot be read is refused with a message saying why.
    bool openFrom(const QString &fileName);
    /// Saves the pairs; a failed write says why, and the old file stays as it was.
    bool saveTo(const QString &fileName);

private:
    void openFile();
    void saveFile();

    QComboBox *m_kind;
    QtTableViewBrushGradient *m_table;
};
