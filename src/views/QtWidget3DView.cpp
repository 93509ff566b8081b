#include "QtWidget3DView.h"

#include "CutByHigh.h"
#include "QoVector3D.h"
#include "QtWorkProgress.h"
#include "QvWidget3DImage.h"
#include "QvWidget3DImageSurface.h"
#include "SurfaceMesh.h"

#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <utility>

namespace {

// Time for drawing the surface in milliseconds: while the view moves (the rest of a frame, mostly filling
// the multisampled view, comes on top), and for the frame drawn once it rests.
constexpr double movingBudget = 40.0;
constexpr double restingBudget = 300.0;
// How long the view must be still before the finer level is drawn.
constexpr int restMilliseconds = 250;

}

QtWidget3DView::QtWidget3DView(const QImage &image, QWidget *parent)
    : QOpenGLWidget(parent)
    , m_highScale(SurfaceMesh::highScale(image.size()))
    , m_homeDistance(qMax(image.width(), image.height()) * 1.5)
    , m_image(image)
    , m_distance(m_homeDistance)
    , m_axisX(new QoVector3D(1, 0, 0, this))
    , m_axisY(new QoVector3D(0, 1, 0, this))
    , m_axisZ(new QoVector3D(0, 0, 1, this))
    , m_imagePlane(new QvWidget3DImage(image))
    , m_imageSurface(new QvWidget3DImageSurface(image))
{
    setObjectName(QStringLiteral("QtWidget3DView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setSamples(4);
    setFormat(surfaceFormat);
    m_restTimer.setSingleShot(true);
    m_restTimer.setInterval(restMilliseconds);
    connect(&m_restTimer, &QTimer::timeout, this, [this] {
        m_moving = false;
        if (m_showSurface && levelForFrame() != m_lastLevel)
            update();
    });
}

QtWidget3DView::~QtWidget3DView()
{
    // The base class destroys the context after this object is gone.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
    releaseGL();
    delete m_imagePlane;
    delete m_imageSurface;
}

void QtWidget3DView::releaseGL()
{
    makeCurrent();
    m_imagePlane->release();
    m_imageSurface->release();
    doneCurrent();
    m_gl = nullptr;
    m_loaded = false;
    m_warm = false;
}

QtImage QtWidget3DView::cutByHighUp() const
{
    if (m_highScale <= 0)
        return QtImage();
    return CutByHigh::cut(m_image, m_imageSurface->component(), m_imagePlane->high() / m_highScale, CutByHigh::Up);
}

QtImage QtWidget3DView::cutByHighDown() const
{
    if (m_highScale <= 0)
        return QtImage();
    return CutByHigh::cut(m_image, m_imageSurface->component(), m_imagePlane->high() / m_highScale, CutByHigh::Down);
}

void QtWidget3DView::setShowImage(bool show)
{
    m_showImage = show;
    update();
}

void QtWidget3DView::setShowSurface(bool show)
{
    m_showSurface = show;
    update();
}

void QtWidget3DView::setImageHigh(double high)
{
    m_imagePlane->setHigh(high);
    moved();
}

bool QtWidget3DView::setComponent(int component)
{
    if (m_loading) {
        // The bands running now read the surface: the component follows once they are done.
        m_pendingComponent = component;
        return true;
    }
    if (!m_loaded) {
        // Built with this component once the view is loaded.
        m_imageSurface->setComponent(component);
        return true;
    }
    {
        QtWorkProgress progress(tr("3D view"), tr("Building the 3D surface…"), window());
        if (!m_imageSurface->prepareComponent(component, &progress))
            return false;
    }
    makeCurrent();
    m_imageSurface->changeComponent();
    doneCurrent();
    update();
    return true;
}

void QtWidget3DView::setImage(const QImage &image)
{
    if (m_loading) {
        // The bands running now read the old image's data: the new one is built once they are done.
        m_pendingImage = image;
        return;
    }
    m_image = image;
    m_highScale = SurfaceMesh::highScale(image.size());
    m_homeDistance = qMax(image.width(), image.height()) * 1.5;
    makeCurrent();
    m_imagePlane->setImage(image);
    m_imageSurface->setImage(image);
    doneCurrent();
    m_loaded = false;
    load();
    update();
}

void QtWidget3DView::load()
{
    if (!m_gl || m_loading || m_loaded)
        return;
    m_loading = true;
    bool cancelled = false;
    {
        QtWorkProgress progress(tr("3D view"), tr("Building the 3D view of the image…"), window());
        // The data first, off the GUI thread; then the uploads, which OpenGL takes on it alone.
        progress.setSpan(0.0, 0.55);
        cancelled = !m_imageSurface->prepare(&progress);
        progress.setSpan(0.55, 0.7);
        cancelled = cancelled || !m_imagePlane->prepare(&progress, m_maximumTextureSide);
        if (!cancelled) {
            auto step = [&](double from, double to) {
                return [&progress, this, from, to](double fraction) {
                    doneCurrent();
                    progress.setFraction(from + (to - from) * fraction);
                    const bool going = progress.keepGoing();
                    makeCurrent();
                    return going;
                };
            };
            makeCurrent();
            // What OpenGL cannot make is left out of the picture; the statistics are shown all the same.
            m_imagePlane->upload(m_gl, step(0.7, 0.85));
            if (!progress.wasCancelled())
                m_imageSurface->upload(m_gl, step(0.85, 1.0));
            cancelled = progress.wasCancelled();
            if (cancelled) {
                m_imagePlane->release();
                m_imageSurface->release();
            }
            doneCurrent();
        }
    }
    m_loading = false;
    m_loaded = !cancelled;
    update();
    if (cancelled) {
        m_pendingImage = QImage();
        m_pendingComponent = -1;
        emit loadCancelled();
        return;
    }
    const int component = std::exchange(m_pendingComponent, -1);
    if (!m_pendingImage.isNull()) {
        if (component >= 0)
            m_imageSurface->setComponent(component);
        setImage(std::exchange(m_pendingImage, QImage()));
    } else if (component >= 0 && component != m_imageSurface->component()) {
        setComponent(component);
    }
}

void QtWidget3DView::resetView()
{
    m_panX = 0;
    m_panY = 0;
    m_distance = m_homeDistance;
    m_axisX->set(1, 0, 0);
    m_axisY->set(0, 1, 0);
    m_axisZ->set(0, 0, 1);
    update();
}

QString QtWidget3DView::openGLProblem()
{
    static const QString problem = [] {
        QOpenGLContext context;
        if (!context.create())
            return tr("OpenGL is not available on this display, so the 3D view cannot be shown.");
        if (context.isOpenGLES())
            return tr("The 3D view needs desktop OpenGL 2.1 or later; this display offers only OpenGL ES.");
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!surface.isValid() || !context.makeCurrent(&surface))
            return tr("OpenGL is not available on this display, so the 3D view cannot be shown.");
        auto *functions = context.versionFunctions<QOpenGLFunctions_2_1>();
        const bool usable = functions && functions->initializeOpenGLFunctions();
        const QSurfaceFormat format = context.format();
        context.doneCurrent();
        if (!usable)
            return tr("The 3D view needs OpenGL 2.1 or later with the fixed-function pipeline; this display offers "
                      "OpenGL %1.%2.")
                .arg(format.majorVersion())
                .arg(format.minorVersion());
        return QString();
    }();
    return problem;
}

int QtWidget3DView::chooseLevel(const std::vector<double> &milliseconds, double budget)
{
    for (size_t level = 0; level < milliseconds.size(); ++level)
        if (milliseconds[level] <= budget)
            return int(level);
    return milliseconds.empty() ? 0 : int(milliseconds.size()) - 1;
}

std::vector<double> QtWidget3DView::estimatedTimes() const
{
    // A level costs at most what a coarser measured one cost times its share of vertices (the fill of the view
    // does not grow with the vertices). A level measured earlier may have been slowed by other work, so the
    // smaller of the two counts. Without any frame measured: one microsecond per vertex.
    const int levels = m_imageSurface->levelCount();
    std::vector<double> times(size_t(levels), 0.0);
    double bound = -1;
    for (int level = levels - 1; level >= 0; --level) {
        const double vertices = double(m_imageSurface->levelVertexCount(level));
        const double measured = size_t(level) < m_levelTimes.size() ? m_levelTimes[size_t(level)] : 0.0;
        double &time = times[size_t(level)];
        if (measured > 0)
            time = bound > 0 ? qMin(measured, bound) : measured;
        else
            time = bound > 0 ? bound : vertices * 1e-3;
        if (level > 0 && (measured > 0 || bound > 0))
            bound = time * double(m_imageSurface->levelVertexCount(level - 1)) / qMax(1.0, vertices);
    }
    return times;
}

int QtWidget3DView::levelForFrame() const
{
    return chooseLevel(estimatedTimes(), m_moving ? movingBudget : restingBudget);
}

void QtWidget3DView::moved()
{
    m_moving = true;
    m_restTimer.start();
    update();
}

QSize QtWidget3DView::sizeHint() const { return minimumSizeHint() * 2; }

QSize QtWidget3DView::minimumSizeHint() const { return QSize(2 * ((4 * logicalDpiX()) / 3), 2 * logicalDpiY()); }

void QtWidget3DView::mousePressEvent(QMouseEvent *event)
{
    QOpenGLWidget::mousePressEvent(event);
    switch (event->button()) {
    case Qt::LeftButton:
        m_dragButton = 1;
        break;
    case Qt::RightButton:
        m_dragButton = 2;
        break;
    default:
        m_dragButton = int(event->button());
        break;
    }
    m_lastX = event->pos().x();
    m_lastY = event->pos().y();
}

void QtWidget3DView::mouseReleaseEvent(QMouseEvent *event)
{
    QOpenGLWidget::mouseReleaseEvent(event);
    m_dragButton = 0;
}

void QtWidget3DView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QOpenGLWidget::mouseDoubleClickEvent(event);
    resetView();
}

void QtWidget3DView::mouseMoveEvent(QMouseEvent *event)
{
    const int dx = event->pos().x() - m_lastX;
    const int dy = event->pos().y() - m_lastY;
    m_lastX = event->pos().x();
    m_lastY = event->pos().y();
    if (m_dragButton == 1) {
        const double a = dy * 0.01;
        m_axisY->rotate(a, *m_axisX);
        m_axisZ->rotate(a, *m_axisX);
        const double b = dx * 0.01;
        m_axisX->rotate(b, *m_axisY);
        m_axisZ->rotate(b, *m_axisY);
        m_axisX->normalize();
        m_axisY->normalize();
        m_axisZ->normalize();
    } else if (m_dragButton == 2) {
        // The pan shifts the frustum's window, which moves the whole picture alike, whatever its depth: the
        // widget's width spans 0.2 of pan.
        const double s = 0.2 / qMax(1, width());
        m_panX -= dx * s;
        m_panY += dy * s;
    } else {
        return;
    }
    moved();
}

void QtWidget3DView::wheelEvent(QWheelEvent *event)
{
    m_distance = qMax(m_distance - 0.001 * m_homeDistance * event->angleDelta().y(), 10.0);
    moved();
}

void QtWidget3DView::initializeGL()
{
    initializeOpenGLFunctions();
    m_gl = context()->versionFunctions<QOpenGLFunctions_2_1>();
    if (!m_gl || !m_gl->initializeOpenGLFunctions()) {
        m_gl = nullptr;
        m_failure = tr("The 3D view needs OpenGL 2.1 or later with the fixed-function pipeline; this display offers "
                       "OpenGL %1.%2.")
                        .arg(format().majorVersion())
                        .arg(format().minorVersion());
        // The statistics do not need OpenGL.
        m_imageSurface->computeSurface();
        emit openGLFailed(m_failure);
        return;
    }
    m_failure.clear();
    // A context lost with a new parent window comes back through initializeGL; its resources go with it.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &QtWidget3DView::releaseGL, Qt::UniqueConnection);
    glEnable(GL_BLEND);
    // Colour blends as given; the target's alpha stays opaque, so a copy of the view looks like the view.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_NORMALIZE);
    glEnable(GL_POLYGON_SMOOTH);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    const QColor clear = palette().color(QPalette::Window).darker(200);
    glClearColor(GLfloat(clear.redF()), GLfloat(clear.greenF()), GLfloat(clear.blueF()), 1.0f);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maximumTextureSide);
    // Built from the event loop, where the progress window can show; a new context builds anew.
    m_loaded = false;
    QTimer::singleShot(0, this, &QtWidget3DView::load);
}

std::array<double, 16> QtWidget3DView::projectionMatrix() const
{
    // The frustum of near plane 0.2 scaled out to where the scene begins: the same picture, with depth
    // precision for surfaces thousands of units away.
    const double w = qMax(1, width());
    const double h = qMax(1, height());
    const double c = 0.1 * h / w;
    const double radius
        = std::sqrt(std::pow(m_image.width() / 2.0, 2) + std::pow(m_image.height() / 2.0, 2) + std::pow(m_highScale, 2))
        + 1.0;
    const double nearPlane = qMax(0.2, m_distance - radius);
    const double k = nearPlane / 0.2;
    const double farPlane = qMax(1000000.0, m_distance + radius);
    const double left = (m_panX - 0.1) * k;
    const double right = (m_panX + 0.1) * k;
    const double bottom = (m_panY - c) * k;
    const double top = (m_panY + c) * k;
    // glFrustum's matrix.
    std::array<double, 16> m {};
    m[0] = 2 * nearPlane / (right - left);
    m[5] = 2 * nearPlane / (top - bottom);
    m[8] = (right + left) / (right - left);
    m[9] = (top + bottom) / (top - bottom);
    m[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m[11] = -1;
    m[14] = -2 * farPlane * nearPlane / (farPlane - nearPlane);
    return m;
}

std::array<double, 16> QtWidget3DView::cameraMatrix() const
{
    const QoVector3D &x = *m_axisX;
    const QoVector3D &y = *m_axisY;
    const QoVector3D &z = *m_axisZ;
    // The rotation, then a translation by -distance * Z, as one matrix.
    const double tx = -m_distance * z.x();
    const double ty = -m_distance * z.y();
    const double tz = -m_distance * z.z();
    return { x.x(), y.x(), z.x(), 0, x.y(), y.y(), z.y(), 0, x.z(), y.z(), z.z(), 0,
        x.x() * tx + x.y() * ty + x.z() * tz, y.x() * tx + y.y() * ty + y.z() * tz,
        z.x() * tx + z.y() * ty + z.z() * tz, 1 };
}

QPointF QtWidget3DView::mapFromWorld(double x, double y, double z) const
{
    const std::array<double, 16> p = projectionMatrix();
    const std::array<double, 16> c = cameraMatrix();
    const double world[4] = { x, y, z, 1 };
    double eye[4];
    double clip[4];
    for (int row = 0; row < 4; ++row) {
        eye[row] = 0;
        for (int column = 0; column < 4; ++column)
            eye[row] += c[size_t(column * 4 + row)] * world[column];
    }
    for (int row = 0; row < 4; ++row) {
        clip[row] = 0;
        for (int column = 0; column < 4; ++column)
            clip[row] += p[size_t(column * 4 + row)] * eye[column];
    }
    const double ndcX = clip[0] / clip[3];
    const double ndcY = clip[1] / clip[3];
    return QPointF((ndcX + 1) / 2 * width(), (1 - ndcY) / 2 * height());
}

void QtWidget3DView::resizeGL(int w, int h)
{
    const qreal ratio = devicePixelRatioF();
    glViewport(0, 0, int(std::lround(w * ratio)), int(std::lround(h * ratio)));
}

void QtWidget3DView::paintGL()
{
    if (!m_gl)
        return;
    // Undefined after the widget discards its framebuffer, and left from the last frame when grabbed.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_gl->glPushMatrix();

    const std::array<double, 16> projection = projectionMatrix();
    const std::array<double, 16> camera = cameraMatrix();
    m_gl->glMatrixMode(GL_PROJECTION);
    m_gl->glLoadMatrixd(projection.data());
    m_gl->glMatrixMode(GL_MODELVIEW);
    m_gl->glLoadMatrixd(camera.data());

    if (m_showImage) {
        m_gl->glDisable(GL_COLOR_MATERIAL);
        // The colour material leaves the last surface colour in the material; the plane gets OpenGL's defaults.
        static const GLfloat ambient[] = { 0.2f, 0.2f, 0.2f, 1.0f };
        static const GLfloat diffuse[] = { 0.8f, 0.8f, 0.8f, 1.0f };
        m_gl->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
        m_gl->glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        m_gl->glEnable(GL_TEXTURE_2D);
        m_imagePlane->draw(m_gl);
    }
    int level = -1;
    QElapsedTimer timer;
    if (m_showSurface && m_imageSurface->isInitialized()) {
        m_gl->glEnable(GL_COLOR_MATERIAL);
        m_gl->glDisable(GL_TEXTURE_2D);
        level = levelForFrame();
        // The surface is timed on its own: the rest of the frame costs the same at every level.
        glFinish();
        timer.start();
        m_imageSurface->draw(m_gl, level);
        glFinish();
    }
    m_gl->glPopMatrix();

    // The first frame also compiles the renderer's shaders: its time says nothing about the next ones.
    if (level >= 0 && !m_warm) {
        m_warm = true;
        level = -1;
        m_restTimer.start();
    }
    if (level >= 0) {
        // Averaged with the time before: one frame held up by other work does not coarsen the view for long.
        const double measured = double(timer.nsecsElapsed()) / 1e6;
        m_levelTimes.resize(size_t(qMax(int(m_levelTimes.size()), level + 1)), 0.0);
        double &time = m_levelTimes[size_t(level)];
        time = time > 0 ? (time + measured) / 2 : measured;
        m_lastLevel = level;
        if (!m_moving && levelForFrame() < level)
            m_restTimer.start();
    }
}
