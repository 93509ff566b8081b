/*
 * Creates the pen, brush and font docks of a main window, ties their visibility to menu actions,
 * and moves their geometry and attribute values to and from QSettings. Geometry and attributes are
 * read and written by separate calls, so a caller can restore one without the other.
 */
#include "AttributeDocks.h"

#include "AttributeSettings.h"
#include "QtBrush.h"
#include "QtDockWidgetBrush.h"
#include "QtDockWidgetFont.h"
#include "QtDockWidgetPen.h"
#include "QtFont.h"
#include "QtPen.h"

#include <QAction>
#include <QMainWindow>
#include <QSettings>

namespace {
// These keys name stored data: changing one loses the geometry that users have saved under it.
const QString penGeometryKey = QStringLiteral("DockWidgetPenGeometry");
const QString brushGeometryKey = QStringLiteral("DockWidgetBrushGeometry");
const QString fontGeometryKey = QStringLiteral("DockWidgetFontGeometry");
}

// The window becomes the parent of the docks when they are added, and deletes them with itself.
// Pen goes in before brush, which sets their order in the left area.
AttributeDocks::AttributeDocks(QMainWindow *window)
    : m_pen(new QtDockWidgetPen(window))
    , m_brush(new QtDockWidgetBrush(window))
    , m_font(new QtDockWidgetFont(window))
{
    window->addDockWidget(Qt::LeftDockWidgetArea, m_pen);
    window->addDockWidget(Qt::LeftDockWidgetArea, m_brush);
    window->addDockWidget(Qt::RightDockWidgetArea, m_font);
}

void AttributeDocks::connectToggle(QDockWidget *dock, QAction *action)
{
    action->setChecked(!dock->isHidden());
    // The dock's own view action changes whenever it is shown or hidden, also along with the whole window; the
    // menu follows only the dock's own state, so hiding or minimising the window leaves the toggle checked.
    QObject::connect(
        dock->toggleViewAction(), &QAction::toggled, action, [dock, action] { action->setChecked(!dock->isHidden()); });
    // `triggered` comes only from the user's activation, not from setChecked, so the update above
    // can't loop back and show or hide the dock.
    QObject::connect(action, &QAction::triggered, dock, &QDockWidget::setVisible);
}

void AttributeDocks::connectToggles(QAction *pen, QAction *brush, QAction *font)
{
    connectToggle(m_pen, pen);
    connectToggle(m_brush, brush);
    connectToggle(m_font, font);
}

void AttributeDocks::setOpacityEnabled(bool enabled)
{
    m_brush->setOpacityEnabled(enabled);
    m_font->setOpacityEnabled(enabled);
    m_pen->setOpacityEnabled(enabled);
}

void AttributeDocks::readGeometry(const QSettings &settings)
{
    // A missing key gives an empty array, which restoreGeometry rejects, leaving the dock as it
    // was.
    m_pen->restoreGeometry(settings.value(penGeometryKey).toByteArray());
    m_brush->restoreGeometry(settings.value(brushGeometryKey).toByteArray());
    m_font->restoreGeometry(settings.value(fontGeometryKey).toByteArray());
}

void AttributeDocks::writeGeometry(QSettings &settings) const
{
    settings.setValue(penGeometryKey, m_pen->saveGeometry());
    settings.setValue(brushGeometryKey, m_brush->saveGeometry());
    settings.setValue(fontGeometryKey, m_font->saveGeometry());
}

void AttributeDocks::readAttributes(const QSettings &settings)
{
    AttributeSettings::readPen(m_pen->qtPen(), settings);
    AttributeSettings::readBrush(m_brush->qtBrush(), settings);
    AttributeSettings::readFont(m_font->qtFont(), settings);
    // The values were read straight into the docks' attribute objects, so showModel has to come
    // after the reads.
    m_pen->showModel();
    m_brush->showModel();
    m_font->showModel();
}

void AttributeDocks::writeAttributes(QSettings &settings) const
{
    AttributeSettings::writePen(*m_pen->qtPen(), settings);
    AttributeSettings::writeBrush(*m_brush->qtBrush(), settings);
    AttributeSettings::writeFont(*m_font->qtFont(), settings);
}
