/*
 * Checks the pen, brush and font models, which are toolkit QPen, QBrush and QFont values with
 * extra attributes and a colour signal. The tests go from the defaults, through the index tables
 * that stand for toolkit enums, to gradients, signals and finally what applyTo() leaves on a
 * painter. Slots with the _data suffix fill a table, and the test of the same name runs once per
 * row. The application display name is set before the first test, because a new font model takes
 * its text from it.
 */
#include "QtBrush.h"
#include "QtFont.h"
#include "QtPen.h"

#include <QGuiApplication>
#include <QImage>
#include <QMetaEnum>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using Stops = QMap<qreal, QColor>;

// QtTest runs the private slots in the order they are declared here, with initTestCase() ahead of
// them. A new test must be declared here, and its row source must bear the same name plus _data.
class TestAttributeModels : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void penDefaults();
    void brushDefaults();
    void fontDefaults();

    void penStyleIndex_data();
    void penStyleIndex();
    void penCapStyleIndex_data();
    void penCapStyleIndex();
    void penJoinStyleIndex_data();
    void penJoinStyleIndex();
    void penStyleIndexOfToolkitStyle_data();
    void penStyleIndexOfToolkitStyle();
    void brushStyleIndex_data();
    void brushStyleIndex();
    void brushStyleIndexOfToolkitBrush_data();
    void brushStyleIndexOfToolkitBrush();
    void nameTablesFollowToolkitEnums();

    void fontAlignment_data();
    void fontAlignment();
    void fontAssignmentKeepsAttributes();

    void setGradientReplacesOnlyServingGradient();
    void gradientKindSelectsGradient_data();
    void gradientKindSelectsGradient();
    void gradientBrushGeometry_data();
    void gradientBrushGeometry();
    void brushColorLeavesGradients();

    void penColorChanged();
    void brushColorChanged();
    void brushToleranceAndConnectivity_data();
    void brushToleranceAndConnectivity();
    void fontColorChanged();

    void penApplyTo_data();
    void penApplyTo();
    void brushApplyTo_data();
    void brushApplyTo();
    void fontApplyTo();

    void fillThenOutlineUsesEachOpacity();

private:
    // Parent handed to the models under test. A model on the stack takes itself off this parent
    // when it goes out of scope, so it is not deleted a second time.
    QObject m_owner;
};

namespace {

// Shared by initTestCase(), which installs it, and fontDefaults(), which expects it back as the
// text of a new font model.
const QString displayName = QStringLiteral("Quillmark Attribute Test");

// A painter whose hints and opacity are the opposite of what the model is about to apply, so applyTo must
// clear as well as set them.
struct PainterFixture {
    explicit PainterFixture(bool antialiasing)
        : image(8, 8, QImage::Format_ARGB32_Premultiplied)
        , painter(&image)
    {
        painter.setRenderHint(QPainter::Antialiasing, !antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing, !antialiasing);
        // A value that no applyTo() test asks for (they use 1.0, 0.4, 0.5 and 0.6), so an opacity
        // left untouched shows up as a mismatch.
        painter.setOpacity(0.25);
    }
    // Declared before the painter on purpose: members are built in this order and destroyed in
    // reverse, so the painter ends before the image it paints on goes away.
    QImage image;
    QPainter painter;
};

// valueToKey() gives null for a value without a key, which becomes a null string here and so fails
// the comparison with a real row name.
QString enumKey(const QMetaEnum &metaEnum, int value) { return QString::fromLatin1(metaEnum.valueToKey(value)); }

} // namespace

void TestAttributeModels::initTestCase() { QGuiApplication::setApplicationDisplayName(displayName); }

void TestAttributeModels::penDefaults()
{
    // Made on the heap with a parent: a failing check returns from the test before the delete
    // below, and the owner then still frees the model.
    auto *pen = new QtPen(&m_owner);
    QCOMPARE(pen->parent(), &m_owner);
    QCOMPARE(pen->objectName(), QStringLiteral("QtPen"));
    QCOMPARE(pen->color(), QColor(Qt::green));
    QCOMPARE(pen->width(), 1);
    QCOMPARE(pen->style(), Qt::SolidLine);
    // A cosmetic pen keeps its width on the device whatever transformation the painter has, so a
    // width of 1 stays one pixel when zoomed.
    QVERIFY(pen->isCosmetic());
    QCOMPARE(pen->capStyle(), Qt::SquareCap);
    QCOMPARE(pen->joinStyle(), Qt::BevelJoin);
    QCOMPARE(pen->opacity(), 1.0);
    QVERIFY(!pen->antialiasing());
    QVERIFY(pen->pick());
    // Index 1 is the row of SolidLine, SquareCap and BevelJoin, the three values checked above, so
    // the indexes and the toolkit values must agree from the start.
    QCOMPARE(pen->styleIndex(), 1);
    QCOMPARE(pen->capStyleIndex(), 1);
    QCOMPARE(pen->joinStyleIndex(), 1);
    delete pen;
}

void TestAttributeModels::brushDefaults()
{
    auto *brush = new QtBrush(&m_owner);
    QCOMPARE(brush->parent(), &m_owner);
    QCOMPARE(brush->objectName(), QStringLiteral("QtBrush"));
    QCOMPARE(brush->color(), QColor(Qt::red));
    QCOMPARE(brush->style(), Qt::SolidPattern);
    // Index 1 is the row of SolidPattern; index 0 would be NoBrush, which paints nothing.
    QCOMPARE(brush->styleIndex(), 1);
    QCOMPARE(brush->radius(), 0);
    QVERIFY(!brush->useGradient());
    QCOMPARE(brush->gradientKind(), 0);
    QVERIFY(!brush->antialiasing());
    QVERIFY(!brush->pick());
    QCOMPARE(brush->opacity(), 1.0);
    // stops() reports an empty gradient as black to white, so compare with a fresh gradient instead.
    QVERIFY(brush->linearGradient() == QLinearGradient());
    // A new brush has kind 0, which is served by the radial gradient, so gradientStops() must
    // return these same two stops.
    const QGradientStops radial { { 0.0, QColor(Qt::black) }, { 1.0, QColor(Qt::red) } };
    QCOMPARE(brush->radialGradient().stops(), radial);
    QCOMPARE(brush->gradientStops(), radial);
    delete brush;
}

void TestAttributeModels::fontDefaults()
{
    auto *font = new QtFont(&m_owner);
    QCOMPARE(font->parent(), &m_owner);
    QCOMPARE(font->objectName(), QStringLiteral("QtFont"));
    // The cast compares just the QFont part, which must equal a default-constructed font; the
    // added attributes are checked one by one below.
    QCOMPARE(static_cast<const QFont &>(*font), QFont());
    QCOMPARE(font->color(), QColor(Qt::white));
    QCOMPARE(font->horizontalIndex(), 1);
    QCOMPARE(font->verticalIndex(), 1);
    // AlignCenter is AlignHCenter and AlignVCenter together, which is index 1 in both the
    // horizontal and the vertical table.
    QCOMPARE(font->alignment(), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(font->rotation(), 0.0);
    QCOMPARE(font->margin(), 0);
    QVERIFY(!font->boundingRectangle());
    QVERIFY(!font->antialiasing());
    QVERIFY(!font->pick());
    QCOMPARE(font->opacity(), 1.0);
    // Holds because initTestCase() has set the application display name before this model is made.
    QCOMPARE(font->text(), displayName);
    delete font;
}

// The index column goes into the setter, readBack is what the getter must then return. The table
// has rows 0 to 5, so 6 and -1 are both outside and both end on the last row, 5.
void TestAttributeModels::penStyleIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Qt::PenStyle>("style");
    QTest::addColumn<int>("readBack");
    QTest::addColumn<QString>("name");

    QTest::newRow("0") << 0 << Qt::NoPen << 0 << "NoPen";
    QTest::newRow("1") << 1 << Qt::SolidLine << 1 << "SolidLine";
    QTest::newRow("4") << 4 << Qt::DashDotLine << 4 << "DashDotLine";
    QTest::newRow("5") << 5 << Qt::DashDotDotLine << 5 << "DashDotDotLine";
    QTest::newRow("past table") << 6 << Qt::DashDotDotLine << 5 << "DashDotDotLine";
    QTest::newRow("negative") << -1 << Qt::DashDotDotLine << 5 << "DashDotDotLine";
}

// The name is asked for with the raw index, not with the one read back, so styleName() has to
// treat 6 and -1 as the setter does: both give DashDotDotLine.
void TestAttributeModels::penStyleIndex()
{
    QFETCH(int, index);
    QFETCH(Qt::PenStyle, style);
    QFETCH(int, readBack);
    QFETCH(QString, name);

    QtPen pen(&m_owner);
    pen.setStyleIndex(index);
    QCOMPARE(pen.style(), style);
    QCOMPARE(pen.styleIndex(), readBack);
    QCOMPARE(QtPen::styleName(index), name);
}

// The row number is not the toolkit value: Qt::SquareCap is 0x10 and Qt::RoundCap is 0x20, yet
// they are rows 1 and 2. Indexes 3 and -1 fall back to the last row.
void TestAttributeModels::penCapStyleIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Qt::PenCapStyle>("capStyle");
    QTest::addColumn<int>("readBack");
    QTest::addColumn<QString>("name");

    QTest::newRow("0") << 0 << Qt::FlatCap << 0 << "FlatCap";
    QTest::newRow("1") << 1 << Qt::SquareCap << 1 << "SquareCap";
    QTest::newRow("2") << 2 << Qt::RoundCap << 2 << "RoundCap";
    QTest::newRow("past table") << 3 << Qt::RoundCap << 2 << "RoundCap";
    QTest::newRow("negative") << -1 << Qt::RoundCap << 2 << "RoundCap";
}

// Goes through the setter, the toolkit getter and the index getter in turn, so the two directions
// of the mapping are checked against each other for every row.
void TestAttributeModels::penCapStyleIndex()
{
    QFETCH(int, index);
    QFETCH(Qt::PenCapStyle, capStyle);
    QFETCH(int, readBack);
    QFETCH(QString, name);

    QtPen pen(&m_owner);
    pen.setCapStyleIndex(index);
    QCOMPARE(pen.capStyle(), capStyle);
    QCOMPARE(pen.capStyleIndex(), readBack);
    QCOMPARE(QtPen::capStyleName(index), name);
}

// Joins differ from styles and caps past the end of the table: index 3 sets SvgMiterJoin instead
// of the last row. That value has no row of its own, so it reads back as 2, the row of RoundJoin.
void TestAttributeModels::penJoinStyleIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Qt::PenJoinStyle>("joinStyle");
    QTest::addColumn<int>("readBack");

    QTest::newRow("0") << 0 << Qt::MiterJoin << 0;
    QTest::newRow("1") << 1 << Qt::BevelJoin << 1;
    QTest::newRow("2") << 2 << Qt::RoundJoin << 2;
    QTest::newRow("past table") << 3 << Qt::SvgMiterJoin << 2;
}

// For index 3 the value set and the row read back disagree (SvgMiterJoin against row 2), so a
// round trip through the index does not preserve that join.
void TestAttributeModels::penJoinStyleIndex()
{
    QFETCH(int, index);
    QFETCH(Qt::PenJoinStyle, joinStyle);
    QFETCH(int, readBack);

    QtPen pen(&m_owner);
    pen.setJoinStyleIndex(index);
    QCOMPARE(pen.joinStyle(), joinStyle);
    QCOMPARE(pen.joinStyleIndex(), readBack);
}

void TestAttributeModels::penStyleIndexOfToolkitStyle_data()
{
    QTest::addColumn<QPen>("source");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");

    QTest::newRow("DotLine") << QPen(Qt::DotLine) << 3 << "DotLine";
    QTest::newRow("DashDotDotLine") << QPen(Qt::DashDotDotLine) << 5 << "DashDotDotLine";
    // Setting a dash pattern switches the pen's style to CustomDashLine. That style has no row, so
    // it is reported as the last one, 5.
    QPen custom;
    custom.setDashPattern({ 3.0, 2.0 });
    QTest::newRow("CustomDashLine") << custom << 5 << "DashDotDotLine";
}

void TestAttributeModels::penStyleIndexOfToolkitStyle()
{
    QFETCH(QPen, source);
    QFETCH(int, index);
    QFETCH(QString, name);

    QtPen pen(&m_owner);
    // Assigns the QPen part directly, past the model's own setters. The index must therefore be
    // worked out from the pen's current style: a remembered row would still say 1 here.
    static_cast<QPen &>(pen) = source;
    QCOMPARE(pen.styleIndex(), index);
    QCOMPARE(QtPen::styleName(pen.styleIndex()), name);
}

// Index 15 is one past the last row. As a number it equals Qt::LinearGradientPattern, so a plain
// cast would yield a gradient style; the model must give DiagCrossPattern, row 14, and the same
// for -1.
void TestAttributeModels::brushStyleIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Qt::BrushStyle>("style");
    QTest::addColumn<int>("readBack");
    QTest::addColumn<QString>("name");

    QTest::newRow("0") << 0 << Qt::NoBrush << 0 << "NoBrush";
    QTest::newRow("9") << 9 << Qt::HorPattern << 9 << "HorPattern";
    QTest::newRow("13") << 13 << Qt::FDiagPattern << 13 << "FDiagPattern";
    QTest::newRow("14") << 14 << Qt::DiagCrossPattern << 14 << "DiagCrossPattern";
    QTest::newRow("past table") << 15 << Qt::DiagCrossPattern << 14 << "DiagCrossPattern";
    QTest::newRow("negative") << -1 << Qt::DiagCrossPattern << 14 << "DiagCrossPattern";
}

// As for the pen, the name is looked up with the index as given, so setter and name table must
// fall back to the same row when it is out of range.
void TestAttributeModels::brushStyleIndex()
{
    QFETCH(int, index);
    QFETCH(Qt::BrushStyle, style);
    QFETCH(int, readBack);
    QFETCH(QString, name);

    QtBrush brush(&m_owner);
    brush.setStyleIndex(index);
    QCOMPARE(brush.style(), style);
    QCOMPARE(brush.styleIndex(), readBack);
    QCOMPARE(QtBrush::styleName(index), name);
}

// Dense3Pattern is row 4, after NoBrush, SolidPattern, Dense1Pattern and Dense2Pattern. Gradient
// and texture brushes have styles outside the table and are reported as the last row, 14.
void TestAttributeModels::brushStyleIndexOfToolkitBrush_data()
{
    QTest::addColumn<QBrush>("source");
    QTest::addColumn<int>("index");

    QTest::newRow("Dense3Pattern") << QBrush(Qt::blue, Qt::Dense3Pattern) << 4;
    QTest::newRow("linear gradient") << QBrush(QLinearGradient(0, 0, 1, 0)) << 14;
    QTest::newRow("radial gradient") << QBrush(QRadialGradient(0, 0, 1)) << 14;
    QTest::newRow("conical gradient") << QBrush(QConicalGradient(0, 0, 0)) << 14;
    QImage texture(2, 2, QImage::Format_ARGB32);
    texture.fill(Qt::blue);
    QTest::newRow("texture") << QBrush(texture) << 14;
}

// The source brush replaces the QBrush part without a call to setStyleIndex(), so the index has to
// come from the style now held.
void TestAttributeModels::brushStyleIndexOfToolkitBrush()
{
    QFETCH(QBrush, source);
    QFETCH(int, index);

    QtBrush brush(&m_owner);
    static_cast<QBrush &>(brush) = source;
    QCOMPARE(brush.styleIndex(), index);
}

void TestAttributeModels::nameTablesFollowToolkitEnums()
{
    // Every row a dock lists selects the toolkit value of the same name and reads back as that row.
    QtPen pen(&m_owner);
    QtBrush brush(&m_owner);

    // The counts are pinned before each loop, because the loops run up to the count: a table that
    // lost a row would otherwise pass with one round fewer.
    QCOMPARE(QtPen::styleCount(), 6);
    const QMetaEnum penStyles = QMetaEnum::fromType<Qt::PenStyle>();
    for (int i = 0; i < QtPen::styleCount(); ++i) {
        pen.setStyleIndex(i);
        // Compares the listed name with the key Qt's own meta-enum has for the value just set, so
        // a row with the right value but a wrong name is caught. For example row 3 must set
        // DotLine and be called "DotLine".
        QCOMPARE(QtPen::styleName(i), enumKey(penStyles, pen.style()));
        QCOMPARE(pen.styleIndex(), i);
    }

    QCOMPARE(QtPen::capStyleCount(), 3);
    const QMetaEnum capStyles = QMetaEnum::fromType<Qt::PenCapStyle>();
    for (int i = 0; i < QtPen::capStyleCount(); ++i) {
        pen.setCapStyleIndex(i);
        QCOMPARE(QtPen::capStyleName(i), enumKey(capStyles, pen.capStyle()));
        QCOMPARE(pen.capStyleIndex(), i);
    }

    // Three rows although the toolkit has a further join, SvgMiterJoin, which is reached by index
    // 3 and belongs to no row.
    QCOMPARE(QtPen::joinStyleCount(), 3);
    const QMetaEnum joinStyles = QMetaEnum::fromType<Qt::PenJoinStyle>();
    for (int i = 0; i < QtPen::joinStyleCount(); ++i) {
        pen.setJoinStyleIndex(i);
        QCOMPARE(QtPen::joinStyleName(i), enumKey(joinStyles, pen.joinStyle()));
        QCOMPARE(pen.joinStyleIndex(), i);
    }

    QCOMPARE(QtBrush::styleCount(), 15);
    const QMetaEnum brushStyles = QMetaEnum::fromType<Qt::BrushStyle>();
    for (int i = 0; i < QtBrush::styleCount(); ++i) {
        brush.setStyleIndex(i);
        QCOMPARE(QtBrush::styleName(i), enumKey(brushStyles, brush.style()));
        QCOMPARE(brush.styleIndex(), i);
    }
}

void TestAttributeModels::fontAlignment_data()
{
    QTest::addColumn<int>("horizontalIndex");
    QTest::addColumn<int>("verticalIndex");
    QTest::addColumn<Qt::Alignment>("alignment");

    QTest::newRow("left top") << 0 << 0 << Qt::Alignment(Qt::AlignLeft | Qt::AlignTop);
    QTest::newRow("centre") << 1 << 1 << Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QTest::newRow("right bottom") << 2 << 2 << Qt::Alignment(Qt::AlignRight | Qt::AlignBottom);
    QTest::newRow("left bottom") << 0 << 2 << Qt::Alignment(Qt::AlignLeft | Qt::AlignBottom);
    // 7 is above the table and -1 below it; each falls back to the last entry of its own table,
    // giving right and bottom.
    QTest::newRow("outside table") << 7 << -1 << Qt::Alignment(Qt::AlignRight | Qt::AlignBottom);
}

// The two indexes are set separately and must not disturb each other: 0 and 2 give left with
// bottom.
void TestAttributeModels::fontAlignment()
{
    QFETCH(int, horizontalIndex);
    QFETCH(int, verticalIndex);
    QFETCH(Qt::Alignment, alignment);

    QtFont font(&m_owner);
    font.setHorizontalIndex(horizontalIndex);
    font.setVerticalIndex(verticalIndex);
    // The masks split the expected flags into their two directions. AlignLeft with AlignBottom
    // leaves AlignLeft under the horizontal mask and AlignBottom under the vertical one.
    QCOMPARE(font.horizontalAlignment(), alignment & Qt::AlignHorizontal_Mask);
    QCOMPARE(font.verticalAlignment(), alignment & Qt::AlignVertical_Mask);
    QCOMPARE(font.alignment(), alignment);
}

// Assigning a plain QFont to the model must replace the font part alone; colour, text and object
// name stay, and no colour change is announced.
void TestAttributeModels::fontAssignmentKeepsAttributes()
{
    QtFont font(&m_owner);
    font.setColor(Qt::yellow);
    font.setText(QStringLiteral("abc"));
    // Attached after setColor(), so that earlier change is not counted and the expected number
    // stays 0.
    QSignalSpy spy(&font, &QtFont::colorChanged);

    QFont replacement(QStringLiteral("DejaVu Serif"), 23);
    replacement.setItalic(true);
    font = replacement;

    QCOMPARE(static_cast<const QFont &>(font), replacement);
    QCOMPARE(font.color(), QColor(Qt::yellow));
    QCOMPARE(font.text(), QStringLiteral("abc"));
    QCOMPARE(font.objectName(), QStringLiteral("QtFont"));
    QCOMPARE(spy.count(), 0);
}

// The brush keeps two gradients, a radial one for kind 0 and a linear one shared by kinds 1 and 2.
// Each call below must rewrite the one behind its kind and leave the other as it was.
void TestAttributeModels::setGradientReplacesOnlyServingGradient()
{
    QtBrush brush(&m_owner);
    const QGradientStops blueYellow { { 0.0, QColor(Qt::blue) }, { 1.0, QColor(Qt::yellow) } };
    const QGradientStops blackRed { { 0.0, QColor(Qt::black) }, { 1.0, QColor(Qt::red) } };

    brush.setGradient(1, Stops { { 0.0, Qt::blue }, { 1.0, Qt::yellow } });
    QCOMPARE(brush.gradientKind(), 1);
    QCOMPARE(brush.linearGradient().stops(), blueYellow);
    QCOMPARE(brush.radialGradient().stops(), blackRed);
    QCOMPARE(brush.gradientStops(), blueYellow);

    // The old stop at 1 must go, not merely be joined by the new ones.
    brush.setGradient(0, Stops { { 0.5, Qt::cyan }, { 0.0, Qt::magenta } });
    // The stops arrive as a QMap, which sorts by key: given as 0.5 then 0.0, they come out as
    // magenta at 0.0 and cyan at 0.5.
    const QGradientStops magentaCyan { { 0.0, QColor(Qt::magenta) }, { 0.5, QColor(Qt::cyan) } };
    QCOMPARE(brush.gradientKind(), 0);
    QCOMPARE(brush.radialGradient().stops(), magentaCyan);
    QCOMPARE(brush.linearGradient().stops(), blueYellow);
    QCOMPARE(brush.gradientStops(), magentaCyan);

    // Kind 2 writes to the same linear gradient as kind 1, so blue to yellow is gone afterwards
    // while the radial magenta to cyan stays. A single stop is accepted and kept as it is.
    brush.setGradient(2, Stops { { 0.25, Qt::white } });
    const QGradientStops white { { 0.25, QColor(Qt::white) } };
    QCOMPARE(brush.gradientKind(), 2);
    QCOMPARE(brush.linearGradient().stops(), white);
    QCOMPARE(brush.radialGradient().stops(), magentaCyan);
    QCOMPARE(brush.gradientStops(), white);
}

// Kinds 1 and 2 select the linear gradient; the other values tried, 3 and -1 among them, select
// the radial one like 0.
void TestAttributeModels::gradientKindSelectsGradient_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("linear");

    QTest::newRow("circular") << 0 << false;
    QTest::newRow("horizontal") << 1 << true;
    QTest::newRow("vertical") << 2 << true;
    QTest::newRow("3 is circular") << 3 << false;
    QTest::newRow("-1 is circular") << -1 << false;
}

void TestAttributeModels::gradientKindSelectsGradient()
{
    QFETCH(int, kind);
    QFETCH(bool, linear);

    QtBrush brush(&m_owner);
    // Taken before the change, as the reference for a radial gradient that a linear kind must not
    // touch.
    const QGradientStops radialBefore = brush.radialGradient().stops();
    brush.setGradient(kind, Stops { { 0.0, Qt::green }, { 1.0, Qt::blue } });
    const QGradientStops greenBlue { { 0.0, QColor(Qt::green) }, { 1.0, QColor(Qt::blue) } };

    // The kind is stored as given, even when it is not one of 0, 1 and 2: after setting 3 the
    // model reports 3, although it behaves like 0.
    QCOMPARE(brush.gradientKind(), kind);
    QCOMPARE(brush.gradientStops(), greenBlue);
    if (linear) {
        QCOMPARE(brush.linearGradient().stops(), greenBlue);
        QCOMPARE(brush.radialGradient().stops(), radialBefore);
    } else {
        QCOMPARE(brush.radialGradient().stops(), greenBlue);
        QVERIFY(brush.linearGradient() == QLinearGradient());
    }
}

void TestAttributeModels::gradientBrushGeometry_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("type");
    // Start and final stop of a linear gradient, centre and focal point of a radial one.
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");
    QTest::addColumn<qreal>("radius");

    // For this rectangle the circle has its centre at (10 + 100/2, 10 + 50/2) = (60, 35) and a
    // radius of half the longer side, 100/2 = 50.
    const QRectF wide(10, 10, 100, 50);
    QTest::newRow("circular wide") << 0 << wide << int(QGradient::RadialGradient) << QPointF(60, 35) << QPointF(60, 35)
                                   << qreal(50);
    // Here the height is the longer side: the radius is 80/2 = 40 and the centre is (-4 + 20/2, 2
    // + 80/2) = (6, 42).
    QTest::newRow("circular tall") << 0 << QRectF(-4, 2, 20, 80) << int(QGradient::RadialGradient) << QPointF(6, 42)
                                   << QPointF(6, 42) << qreal(40);
    QTest::newRow("kind 9 circular") << 9 << wide << int(QGradient::RadialGradient) << QPointF(60, 35)
                                     << QPointF(60, 35) << qreal(50);
    // The line runs along the top edge from x = 10 to 10 + 100 = 110. The vertical kind runs down
    // the left edge from y = 10 to 10 + 50 = 60. A radius of 0 is a filler that linear rows do not
    // check.
    QTest::newRow("horizontal") << 1 << wide << int(QGradient::LinearGradient) << QPointF(10, 10) << QPointF(110, 10)
                                << qreal(0);
    QTest::newRow("vertical") << 2 << wide << int(QGradient::LinearGradient) << QPointF(10, 10) << QPointF(10, 60)
                              << qreal(0);
}

void TestAttributeModels::gradientBrushGeometry()
{
    QFETCH(int, kind);
    QFETCH(QRectF, rect);
    QFETCH(int, type);
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    QFETCH(qreal, radius);

    QtBrush brush(&m_owner);
    const Stops stops { { 0.0, Qt::blue }, { 0.4, Qt::white }, { 1.0, Qt::yellow } };
    brush.setGradient(kind, stops);
    const QBrush fitted = brush.gradientBrush(rect);

    const QGradient *gradient = fitted.gradient();
    // gradient() is null for a brush without a gradient, so this must hold before the pointer is
    // used below.
    QVERIFY(gradient);
    QCOMPARE(int(gradient->type()), type);
    QCOMPARE(gradient->stops(), brush.gradientStops());
    QCOMPARE(gradient->spread(), QGradient::PadSpread);
    // In logical mode the coordinates are those of the painter, not fractions of the shape, which
    // is why the points above depend on the rectangle.
    QCOMPARE(gradient->coordinateMode(), QGradient::LogicalMode);
    // The type was compared with the expected one above, so the expected type decides which cast
    // is valid here.
    if (type == QGradient::LinearGradient) {
        const auto *linear = static_cast<const QLinearGradient *>(gradient);
        QCOMPARE(linear->start(), first);
        QCOMPARE(linear->finalStop(), second);
    } else {
        const auto *radial = static_cast<const QRadialGradient *>(gradient);
        QCOMPARE(radial->center(), first);
        QCOMPARE(radial->focalPoint(), second);
        QCOMPARE(radial->radius(), radius);
    }
}

// Changing the solid colour must not leak into the gradients. The default radial gradient ends in
// red, the brush's default colour, so an end stop tied to the colour would turn dark cyan here.
void TestAttributeModels::brushColorLeavesGradients()
{
    QtBrush brush(&m_owner);
    brush.setGradient(1, Stops { { 0.0, Qt::blue }, { 1.0, Qt::yellow } });
    const QGradientStops linearBefore = brush.linearGradient().stops();

    brush.setColor(Qt::darkCyan);
    QCOMPARE(brush.color(), QColor(Qt::darkCyan));
    QCOMPARE(brush.style(), Qt::SolidPattern);
    QCOMPARE(brush.radialGradient().stops().at(1), QGradientStop(1.0, QColor(Qt::red)));
    QCOMPARE(brush.linearGradient().stops(), linearBefore);
}

void TestAttributeModels::penColorChanged()
{
    QtPen pen(&m_owner);
    QSignalSpy spy(&pen, &QtPen::colorChanged);

    pen.setColor(Qt::blue);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QColor>(), QColor(Qt::blue));
    QCOMPARE(pen.color(), QColor(Qt::blue));

    // None of these setters concerns the colour, so the count must stay at 1. A signal here would
    // tell listeners of a colour change that did not happen.
    pen.setWidth(5);
    pen.setOpacity(0.3);
    pen.setAntialiasing(true);
    pen.setPick(false);
    pen.setStyleIndex(2);
    pen.setCapStyleIndex(0);
    pen.setJoinStyleIndex(2);
    QCOMPARE(spy.count(), 1);

    pen.setColor(Qt::magenta);
    QCOMPARE(spy.count(), 2);
    // Each record in the spy holds the arguments of one emission, so index 1 is the second change
    // and must carry magenta.
    QCOMPARE(spy.at(1).at(0).value<QColor>(), QColor(Qt::magenta));
}

void TestAttributeModels::brushColorChanged()
{
    QtBrush brush(&m_owner);
    QSignalSpy spy(&brush, &QtBrush::colorChanged);

    // The alpha of 40 must survive in both the model and the signal, so a colour rebuilt from its
    // three components alone would fail.
    brush.setColor(QColor(10, 20, 30, 40));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QColor>(), QColor(10, 20, 30, 40));

    brush.setStyleIndex(3);
    brush.setRadius(7);
    brush.setUseGradient(true);
    // Not even new gradient stops count as a colour change: the signal stands for the solid colour
    // alone.
    brush.setGradient(1, Stops { { 0.0, Qt::blue } });
    brush.setOpacity(0.5);
    brush.setAntialiasing(true);
    brush.setPick(true);
    QCOMPARE(spy.count(), 1);
}

void TestAttributeModels::fontColorChanged()
{
    QtFont font(&m_owner);
    QSignalSpy spy(&font, &QtFont::colorChanged);

    font.setColor(Qt::darkRed);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QColor>(), QColor(Qt::darkRed));
    QCOMPARE(font.color(), QColor(Qt::darkRed));

    font.setMargin(4);
    font.setRotation(30.0);
    font.setText(QStringLiteral("x"));
    font.setHorizontalIndex(0);
    font.setVerticalIndex(2);
    font.setBoundingRectangle(true);
    font.setOpacity(0.5);
    font.setAntialiasing(true);
    font.setPick(true);
    // setPointSize() belongs to QFont, not to the added attributes; changing the font itself must
    // stay silent as well.
    font.setPointSize(31);
    QCOMPARE(spy.count(), 1);
}

// The two rows differ in both values, and the painter starts with the opposite hint, so one row
// needs the hint cleared and the other needs it set.
void TestAttributeModels::penApplyTo_data()
{
    QTest::addColumn<bool>("antialiasing");
    QTest::addColumn<double>("opacity");

    QTest::newRow("aliased opaque") << false << 1.0;
    QTest::newRow("antialiased translucent") << true << 0.4;
}

void TestAttributeModels::penApplyTo()
{
    QFETCH(bool, antialiasing);
    QFETCH(double, opacity);

    QtPen pen(&m_owner);
    pen.setColor(Qt::blue);
    pen.setWidth(3);
    pen.setStyleIndex(3);
    pen.setAntialiasing(antialiasing);
    pen.setOpacity(opacity);

    // Built with the flag the model will apply; the fixture turns it round, so applyTo() has to
    // change the hint in either row.
    PainterFixture fixture(antialiasing);
    pen.applyTo(&fixture.painter);
    // Compares whole pens, so colour, width and style must all have arrived; the cast picks the
    // QPen part of the model.
    QCOMPARE(fixture.painter.pen(), static_cast<const QPen &>(pen));
    QCOMPARE(fixture.painter.opacity(), opacity);
    QCOMPARE(fixture.painter.testRenderHint(QPainter::Antialiasing), antialiasing);
}

void TestAttributeModels::brushApplyTo_data()
{
    QTest::addColumn<bool>("useGradient");
    QTest::addColumn<bool>("antialiasing");
    QTest::addColumn<double>("opacity");

    QTest::newRow("colour") << false << false << 1.0;
    QTest::newRow("gradient") << true << true << 0.5;
}

void TestAttributeModels::brushApplyTo()
{
    QFETCH(bool, useGradient);
    QFETCH(bool, antialiasing);
    QFETCH(double, opacity);

    QtBrush brush(&m_owner);
    brush.setColor(Qt::cyan);
    // Row 11 is CrossPattern, which makes the plain brush differ from a default solid one and
    // shows that the style is handed over too.
    brush.setStyleIndex(11);
    // Set in both rows, so the "colour" row also proves that a gradient is ignored while
    // useGradient is off.
    brush.setGradient(2, Stops { { 0.0, Qt::blue }, { 1.0, Qt::yellow } });
    brush.setUseGradient(useGradient);
    brush.setAntialiasing(antialiasing);
    brush.setOpacity(opacity);

    const QRectF rect(1, 2, 5, 4);
    PainterFixture fixture(antialiasing);
    brush.applyTo(&fixture.painter, rect);
    // The same rectangle goes to applyTo() and gradientBrush(), because the fitted gradient
    // depends on it. With kind 2 it runs from (1, 2) to (1, 6).
    const QBrush expected = useGradient ? brush.gradientBrush(rect) : static_cast<const QBrush &>(brush);
    QCOMPARE(fixture.painter.brush(), expected);
    QCOMPARE(fixture.painter.opacity(), opacity);
    QCOMPARE(fixture.painter.testRenderHint(QPainter::Antialiasing), antialiasing);
}

void TestAttributeModels::fontApplyTo()
{
    QtFont font(&m_owner);
    font = QFont(QStringLiteral("DejaVu Sans"), 17, QFont::Bold);
    font.setColor(Qt::darkGreen);
    font.setOpacity(0.6);
    font.setAntialiasing(true);

    PainterFixture fixture(true);
    // The painter first gets a red pen of width 4. The check below expects a plain dark green pen,
    // so applyTo() must replace the whole pen and not just recolour it.
    fixture.painter.setPen(QPen(Qt::red, 4));
    font.applyTo(&fixture.painter);
    QCOMPARE(fixture.painter.font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(fixture.painter.font().pointSize(), 17);
    QCOMPARE(fixture.painter.font().weight(), int(QFont::Bold));
    QCOMPARE(fixture.painter.pen(), QPen(QColor(Qt::darkGreen)));
    QCOMPARE(fixture.painter.opacity(), 0.6);
    QVERIFY(fixture.painter.testRenderHint(QPainter::TextAntialiasing));

    // Applied again to the same painter, whose text hint is now on, to show that the font model
    // also clears it.
    font.setAntialiasing(false);
    font.applyTo(&fixture.painter);
    QVERIFY(!fixture.painter.testRenderHint(QPainter::TextAntialiasing));
}

void TestAttributeModels::fillThenOutlineUsesEachOpacity()
{
    // The shape tools' order: fill with the brush, then outline with the pen, which must restore its own opacity.
    QtBrush brush(&m_owner);
    brush.setColor(Qt::blue);
    brush.setOpacity(0.5);
    QtPen pen(&m_owner);
    QCOMPARE(pen.opacity(), 1.0);

    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QRect rect(3, 4, 8, 6);
    {
        // The inner scope ends the painter before the pixels are read, so its drawing is finished
        // by then.
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        brush.applyTo(&painter, rect);
        painter.drawRect(rect);
        // Without this the second drawRect() would fill the inside again with the brush and its
        // alpha would no longer be about half.
        painter.setBrush(Qt::NoBrush);
        pen.applyTo(&painter);
        painter.drawRect(rect);
    }

    // The aliased one-pixel outline of a QRect runs along left/top and one pixel beyond right/bottom.
    const QRect outline(rect.topLeft(), rect.size() + QSize(1, 1));
    // The default pen colour, Qt::green, at full opacity. The rectangle at (3, 4) of 8 by 6 gives
    // an outline over x 3 to 11 and y 4 to 10, with half-transparent blue inside.
    const QRgb green = qRgba(0, 255, 0, 255);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const QPoint at(x, y);
            if (!outline.contains(at)) {
                QCOMPARE(pixel, qRgba(0, 0, 0, 0));
            } else if (x == outline.left() || x == outline.right() || y == outline.top() || y == outline.bottom()) {
                QCOMPARE(pixel, green);
            } else {
                // Half of 255, rounded either way by the raster engine; the colour itself is exact.
                QVERIFY2(qAbs(qAlpha(pixel) - 128) <= 1, qPrintable(QString::number(qAlpha(pixel))));
                QCOMPARE(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)), qRgb(0, 0, 255));
            }
        }
    }
}

// Each row starts from a tolerance of 0. 140 is held as 100 and is one change; -5 is held as 0,
// which equals the start, so nothing is announced.
void TestAttributeModels::brushToleranceAndConnectivity_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("announced");
    QTest::newRow("within range") << 35 << 35 << 1;
    QTest::newRow("unchanged") << 0 << 0 << 0;
    QTest::newRow("above 100") << 140 << 100 << 1;
    QTest::newRow("below 0") << -5 << 0 << 0;
}

// The tolerance stays a percentage, and each change (only a change) is announced once; so is the connectivity.
void TestAttributeModels::brushToleranceAndConnectivity()
{
    QFETCH(int, set);
    QFETCH(int, held);
    QFETCH(int, announced);
    QtBrush brush;
    QCOMPARE(brush.tolerance(), 0);
    QVERIFY(!brush.eightConnected());
    QSignalSpy tolerance(&brush, &QtBrush::toleranceChanged);
    QSignalSpy connectivity(&brush, &QtBrush::eightConnectedChanged);
    brush.setTolerance(set);
    QCOMPARE(brush.tolerance(), held);
    QCOMPARE(tolerance.count(), announced);
    // The argument is read only when an emission is expected, since the spy is empty otherwise. It
    // must be the value held, so 140 is announced as 100.
    if (announced)
        QCOMPARE(tolerance.first().first().toInt(), held);
    brush.setEightConnected(true);
    // The second call sets the value already held and must not emit, which keeps the count at 1.
    brush.setEightConnected(true);
    QCOMPARE(connectivity.count(), 1);
    QVERIFY(brush.eightConnected());
}

QTEST_MAIN(TestAttributeModels)
#include "tst_attributemodels.moc"
