#pragma once

#include <QTableView>

class QStandardItemModel;

/// A read-only table of whole-row single selection whose columns share the viewport's width equally.
class QtTableView : public QTableView {
    Q_OBJECT

public:
    explicit QtTableView(QWidget *parent);

    QStandardItemModel *standardModel() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QStandardItemModel *m_model;
};
