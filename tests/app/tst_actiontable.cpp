/*
 * Checks the rows that actions, tools, transforms and menus are built from, first on their own and
 * then against a live MainWindow. The rule test is data driven: each data row pairs one ActionRule
 * with the answers expected for five kinds of document. The tool and transform tests walk their
 * tables, look rows up again by id and call the factories they hold, so a duplicate id or a dead
 * factory shows up before a main window is involved. The window test then compares the built
 * actions and submenus with the same tables, including the order of the Tool and Transform
 * submenus.
 */
#include "ActionTable.h"
#include "MainWindow.h"
#include "QtBrush.h"
#include "QtDialogTransform.h"
#include "QtFont.h"
#include "QtPen.h"
#include "QtTool.h"
#include "QtToolMediator.h"
#include "QtToolSelect.h"
#include "QtWidgetImage.h"
#include "ToolTable.h"
#include "TransformTable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QtTest>
#include <memory>

// The tables are what the menus, the tool bars and the dispatchers are built from: a row that is wrong
// here is wrong everywhere at once.
class TestActionTable : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with the next by name: the one without _data runs once for each row
    // added here.
    void rulesJudgeTheActiveDocument_data();
    void rulesJudgeTheActiveDocument();
    void everyToolRowMakesItsClass();
    void everyTransformRowIsComplete();
    void windowBuildsEveryRowOnce();
};

void TestActionTable::rulesJudgeTheActiveDocument_data()
{
    // The rule travels as an int, which needs no metatype registration; the test casts it back to
    // ActionRule.
    QTest::addColumn<int>("rule");
    // Enabled for: no document, opaque RGB, translucent ARGB, indexed, opaque RGB with a selection.
    QTest::addColumn<QVector<bool>>("expected");
    QTest::newRow("always") << int(ActionRule::Always) << QVector<bool> { true, true, true, true, true };
    QTest::newRow("with a document") << int(ActionRule::WithDocument)
                                     << QVector<bool> { false, true, true, true, true };
    QTest::newRow("with alpha") << int(ActionRule::WithAlpha) << QVector<bool> { false, false, true, false, false };
    // No document has no alpha either, yet the first value is false: the rule asks for a document
    // as well.
    QTest::newRow("without alpha") << int(ActionRule::WithoutAlpha) << QVector<bool> { false, true, false, true, true };
    QTest::newRow("channel format") << int(ActionRule::ChannelFormat)
                                    << QVector<bool> { false, true, true, false, true };
    QTest::newRow("with a selection") << int(ActionRule::WithSelection)
                                      << QVector<bool> { false, false, false, false, true };
    // False for all five kinds, so the state of the document alone does not switch such an action
    // on.
    QTest::newRow("owner") << int(ActionRule::Owner) << QVector<bool> { false, false, false, false, false };
}

void TestActionTable::rulesJudgeTheActiveDocument()
{
    QFETCH(int, rule);
    QFETCH(QVector<bool>, expected);
    // The order must match the expected vectors. "with alpha", for example, is true at index 2
    // alone, where the entry reads document, alpha and channels but no selection.
    const struct {
        bool document, alpha, channels, selection;
    } kinds[] = { { false, false, true, false }, { true, false, true, false }, { true, true, true, false },
        { true, false, false, false }, { true, false, true, true } };
    // A sixth kind needs this bound raised and a sixth value in each data row, since at(i) must
    // stay in range.
    for (int i = 0; i < 5; ++i) {
        const auto &kind = kinds[i];
        QCOMPARE(ActionTable::enabled(ActionRule(rule), kind.document, kind.alpha, kind.channels, kind.selection),
            expected.at(i));
    }
    // A selection without a document enables nothing.
    QVERIFY(!ActionTable::enabled(ActionRule::WithSelection, false, false, true, true));
}

void TestActionTable::everyToolRowMakesItsClass()
{
    // The canvas and the models outlive the tools made in the loop, which receive their addresses.
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::white);
    canvas.setImage(image);
    QtPen pen;
    QtBrush brush;
    QtFont font;
    QSet<int> ids;
    for (const ToolRow &row : ToolTable::rows()) {
        QVERIFY2(!ids.contains(row.id), row.className);
        // NoTool has to find no row, as the end of this test checks, so no row may use it as its
        // id.
        QVERIFY2(row.id != QtToolMediator::NoTool, row.className);
        ids.insert(row.id);
        // Compares addresses: the lookup must return the table's own element, not an equal copy.
        QCOMPARE(ToolTable::row(row.id), &row);
        QVERIFY(QFile::exists(QStringLiteral(":/icon/") + QLatin1String(row.icon)));
        // The factory hands over ownership, so each tool is deleted at the end of its turn.
        std::unique_ptr<QtTool> tool(row.create(&canvas, &pen, &brush, &font));
        QVERIFY2(tool, row.className);
        // A tool class that lacks Q_OBJECT would report the name of its base class here and fail.
        QCOMPARE(tool->metaObject()->className(), row.className);
        // The canvas knows a selection, and what a drag of it names, by the row alone.
        QCOMPARE(qobject_cast<QtToolSelect *>(tool.get()) != nullptr, row.selection);
        QCOMPARE(row.drop != nullptr, row.selection);
        // Looking up the class name of a tool that is no selection must give null, not that tool's
        // row.
        QCOMPARE(ToolTable::selectionRow(QLatin1String(row.className)), row.selection ? &row : nullptr);
        // Without its models a tool is not made at all.
        QVERIFY(!std::unique_ptr<QtTool>(row.create(&canvas, nullptr, nullptr, nullptr)));
    }
    QVERIFY(!ToolTable::row(QtToolMediator::NoTool));
}

void TestActionTable::everyTransformRowIsComplete()
{
    QSet<int> ids;
    for (const TransformRow &row : TransformTable::rows()) {
        QVERIFY(!ids.contains(row.id));
        ids.insert(row.id);
        QCOMPARE(TransformTable::row(row.id), &row);
        QVERIFY(QFile::exists(QStringLiteral(":/icon/") + QLatin1String(row.icon)));
        // Only the presence of the build function is checked; it is not run here.
        QVERIFY2(row.build, row.text);
        // What prepares or releases a dialog needs one.
        QVERIFY2(row.dialog || (!row.prepare && !row.release), row.text);
        if (row.dialog) {
            std::unique_ptr<QtDialogTransform> dialog(row.dialog(nullptr));
            QVERIFY2(dialog && !dialog->windowTitle().isEmpty(), row.text);
        }
    }
    // Another row for an id that has one is not taken.
    QVERIFY(!TransformTable::addRow(TransformTable::rows().constFirst()));
    // ids was filled before the refused call, so equal sizes show that addRow left the table as it
    // was.
    QCOMPARE(TransformTable::rows().size(), ids.size());
}

void TestActionTable::windowBuildsEveryRowOnce()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSet<QString> names;
    for (QAction *action : window.findChildren<QAction *>()) {
        // Unnamed actions and those that open a menu are left out. The remaining names must be
        // unique, because a lookup by object name returns just one match.
        if (action->objectName().isEmpty() || action->menu())
            continue;
        QVERIFY2(!names.contains(action->objectName()), qPrintable(action->objectName()));
        names.insert(action->objectName());
    }
    for (const MenuTable &menu : ActionTable::menus()) {
        QVERIFY(window.findChild<QMenu *>(QLatin1String(menu.objectName)));
        for (const MenuItem &item : menu.items) {
            if (item.kind == MenuItem::Kind::Action) {
                // Found by id and then compared by object name, so a row whose id leads to another
                // row's action fails.
                QAction *action = window.action(item.row.id);
                QVERIFY2(action, item.row.objectName);
                QCOMPARE(action->objectName(), QLatin1String(item.row.objectName));
                QVERIFY(!action->text().isEmpty());
                QVERIFY(!action->whatsThis().isEmpty());
                QVERIFY(!action->icon().isNull());
            } else if (item.kind == MenuItem::Kind::SubMenu) {
                QVERIFY2(window.subMenu(item.subMenu), item.subObjectName);
                for (const ActionRow &row : item.subRows)
                    QVERIFY2(window.action(row.id), row.objectName);
            }
        }
    }
    // The menus follow the tables, row for row.
    const QList<QAction *> tools = window.subMenu(SubMenuId::Tool)->actions();
    // Checked before the loop because it indexes both lists; a separator in the submenu would also
    // count and fail here.
    QCOMPARE(tools.size(), ToolTable::rows().size());
    for (int i = 0; i < tools.size(); ++i)
        QCOMPARE(tools.at(i)->data().toInt(), int(ToolTable::rows().at(i).id));
    const QList<QAction *> transforms = window.subMenu(SubMenuId::Transform)->actions();
    QCOMPARE(transforms.size(), TransformTable::rows().size());
    for (int i = 0; i < transforms.size(); ++i)
        QCOMPARE(transforms.at(i)->data().toInt(), int(TransformTable::rows().at(i).id));
}

QTEST_MAIN(TestActionTable)
#include "tst_actiontable.moc"
