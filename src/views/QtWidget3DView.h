#pragma once

#include "QtImage.h"

#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTimer>
#include <array>
#include <vector>

class QOpenGLFunctions_2_1;
class QoVector3D;
class QvWidget3DImage;
class QvWidget3DImageSurface;

/// The OpenGL view of the 3D surface: camera, projection and mouse handling (left drag orbits, right drag
/// pans so that the picture follows the pointer, the wheel zooms, a double click restores the camera). Draws
/// with the fixed-function pipeline.
///
/// The texture and the surface are built once the view has its OpenGL context: their data off the GUI thread in
/// row bands, the uploads on it a piece at a time, with a progress window and Cancel when it takes long
/// (QtWorkProgress). The view draws only the clear colour until they are done.
///
/// Large grids are drawn at a coarser level of detail while the view moves, chosen from the measured time of
/// earlier frames so that orbiting stays fluid on any renderer; once the view rests, the finest level that
/// fits a longer budget follows.
class QtWidget3DView : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT
public:
    explicit QtWidget3DView(const QImage &image, QWidget *parent = nullptr);
    ~QtWidget3DView() override;

    QvWidget3DImage *imagePlane() const { return m_imagePlane; }
    QvWidget3DImageSurface *imageSurface() const { return m_imageSurface; }

    /// The image without the pixels whose component value lies below (up) or above (down) the image plane's
    /// height expressed as a component value.
    QtImage cutByHighUp() const;
    QtImage cutByHighDown() const;

    double highScale() const { return m_highScale; }
    double homeDistance() const { return m_homeDistance; }
    double distance() const { return m_distance; }
    double panX() const { return m_panX; }
    double panY() const { return m_panY; }
    const QoVector3D &axisX() const { return *m_axisX; }
    const QoVector3D &axisY() const { return *m_axisY; }
    const QoVector3D &axisZ() const { return *m_axisZ; }
    bool showImage() const { return m_showImage; }
    bool showSurface() const { return m_showSurface; }

    void setShowImage(bool show);
    void setShowSurface(bool show);
    /// Moves the image plane; a stream of these (a slider drag) counts as movement.
    void setImageHigh(double high);
    /// Recomputes the surface for another component off the GUI thread, with a progress window and Cancel when
    /// it takes long. False when cancelled: the surface keeps its component.
    bool setComponent(int component);
    /// The image shown.
    const QImage &image() const { return m_image; }
    /// Shows another image (the camera stays), built again as the opening builds it.
    void setImage(const QImage &image);
    /// Whether the image plane and the surface are built and drawn.
    bool isLoaded() const { return m_loaded; }
    /// Restores the initial camera.
    void resetView();

    /// The projection paintGL loads: the frustum of near plane 0.2 and half width 0.1 shifted by the pan,
    /// scaled out to where the scene begins. Column-major, as OpenGL takes it.
    std::array<double, 16> projectionMatrix() const;
    /// The camera paintGL loads: rows X, Y, Z of the camera frame, the camera at distance * Z.
    std::array<double, 16> cameraMatrix() const;
    /// Where the world point (x, y, z) appears in the widget, in its coordinates (y downwards).
    QPointF mapFromWorld(double x, double y, double z) const;

    /// Why OpenGL cannot draw this view on this display, or an empty string when it can. Probed once.
    static QString openGLProblem();
    /// The problem met when the view's own context was set up, or an empty string.
    QString failure() const { return m_failure; }
    /// Level of detail drawn by the last frame (0 = every grid vertex).
    int lastLevel() const { return m_lastLevel; }
    /// Expected time of drawing the surface at each level, in milliseconds, from the frames drawn so far.
    std::vector<double> estimatedTimes() const;

    /// The finest level whose time fits `budget` (milliseconds), or the coarsest.
    static int chooseLevel(const std::vector<double> &milliseconds, double budget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    /// The view's context cannot draw; it stays empty.
    void openGLFailed(QString _sReason);
    /// The user cancelled building the view; it stays empty.
    void loadCancelled();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    /// Builds the texture and the surface, with progress; does nothing while it runs or before the context is
    /// there.
    void load();
    void moved();
    int levelForFrame() const;
    void releaseGL();

    double m_highScale;
    double m_homeDistance;
    bool m_showImage = true;
    bool m_showSurface = true;
    QImage m_image;
    double m_panX = 0;
    double m_panY = 0;
    double m_distance;
    QoVector3D *m_axisX;
    QoVector3D *m_axisY;
    QoVector3D *m_axisZ;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_dragButton = 0;
    QvWidget3DImage *m_imagePlane;
    QvWidget3DImageSurface *m_imageSurface;

    QOpenGLFunctions_2_1 *m_gl = nullptr;
    int m_maximumTextureSide = 0;
    bool m_loaded = false;
    bool m_loading = false;
    /// What was asked for while the view was being built, applied when it is done.
    QImage m_pendingImage;
    int m_pendingComponent = -1;
    QString m_failure;
    bool m_moving = false;
    QTimer m_restTimer;
    std::vector<double> m_levelTimes;
    bool m_warm = false;
    int m_lastLevel = 0;
};
