/*
 * Builds a dialog around an optional view: if openGLProblem() returns a text, m_view stays null
 * and the statistics and cuts are worked out from m_image directly. Otherwise control changes go
 * to the view, whose surface reports its statistics back by signal. A cut result goes to the
 * canvas through pushImage(), and showDocument() then reads the canvas again, so the next cut
 * starts from the previous result. The constructor connects the signals after the controls have
 * their starting values, so setting those values triggers no handler.
 */
#include "QtDialog3DView.h"

#include "PixelComponent.h"
#include "QtWidget3DView.h"
#include "QtWidgetImage.h"
#include "QvWidget3DImage.h"
#include "QvWidget3DImageSurface.h"
#include "SurfaceMesh.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>

QtDialog3DView::QtDialog3DView(QtWidgetImage *canvas, QWidget *parent)
    : QDialog(parent)
    , m_canvas(canvas)
{
    setObjectName(QStringLiteral("QtDialog3DView"));
    setWindowTitle(tr("3D view"));
    // The help button in the title bar leads to the What's This texts set on the controls below.
    setWindowFlags(windowFlags() | Qt::WindowContextHelpButtonHint);
    if (canvas && canvas->currentImage())
        m_image = *canvas->currentImage();

    auto *layout = new QGridLayout(this);
    auto *box = new QGroupBox(this);
    m_grid = new QGridLayout(box);
    layout->addWidget(box, 0, 0);

    // An empty text means that OpenGL can be used. The text is kept because showProblem() can
    // display it only once the other widgets exist.
    const QString problem = QtWidget3DView::openGLProblem();
    if (problem.isEmpty()) {
        m_view = new QtWidget3DView(m_image, box);
        m_grid->addWidget(m_view, 0, 0, 1, 2);
    }

    m_showImage = new QCheckBox(tr("Show image"), box);
    m_showImage->setChecked(true);
    m_showImage->setWhatsThis(tr("Show/hide image"));
    m_showSurface = new QCheckBox(tr("Show image surface"), box);
    m_showSurface->setChecked(true);
    m_showSurface->setWhatsThis(tr("Show/hide image surface"));
    m_grid->addWidget(m_showImage, 1, 0);
    m_grid->addWidget(m_showSurface, 1, 1);

    // The slider moves in whole steps, so its range drops the fraction of the scale. cut() divides
    // by the full scale: with a scale of 100.5 the top position is 100 / 100.5, about 0.995.
    const double highScale = SurfaceMesh::highScale(m_image.size());
    m_high = new QSlider(Qt::Horizontal, box);
    m_high->setRange(0, int(highScale));
    m_high->setValue(m_view ? int(m_view->imagePlane()->high()) : 0);
    const QString highText = tr("Control high of the image");
    auto *highLabel = new QLabel(tr("Image high:"), box);
    highLabel->setWhatsThis(highText);
    m_high->setWhatsThis(highText);
    m_grid->addWidget(highLabel, 2, 0);
    m_grid->addWidget(m_high, 2, 1);

    m_component = new QComboBox(box);
    // The names come in the order of PixelComponent::Id, so a combo box index is also the
    // component number. Sorting or filtering the entries would break showComponent() and cut().
    for (const QString &name : PixelComponent::names())
        m_component->addItem(tr(qPrintable(name)));
    // With a view the choice starts from what the surface holds, so that both agree before any
    // signal is connected.
    m_component->setCurrentIndex(m_view ? m_view->imageSurface()->component() : int(PixelComponent::Lightness));
    const QString componentText = tr("Choose pixel component to calculate the high of the image surface");
    auto *componentLabel = new QLabel(tr("Pixel component:"), box);
    componentLabel->setWhatsThis(componentText);
    m_component->setWhatsThis(componentText);
    m_grid->addWidget(componentLabel, 3, 0);
    m_grid->addWidget(m_component, 3, 1);

    m_statistics = new QLabel(box);
    m_statistics->setObjectName(QStringLiteral("statistics"));
    m_grid->addWidget(m_statistics, 4, 0, 1, 2, Qt::AlignHCenter);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ok->setWhatsThis(tr("Close the dialog"));
    // Buttons with the action role neither accept nor reject the dialog, so it stays open after a
    // cut or a copy.
    auto addAction = [&](const QString &text, const QString &icon, const QString &whatsThis) {
        QPushButton *button = buttons->addButton(text, QDialogButtonBox::ActionRole);
        button->setIcon(QIcon(icon));
        button->setWhatsThis(whatsThis);
        return button;
    };
    QPushButton *cutDown
        = addAction(tr("Cut by high down"), QStringLiteral(":/icon/cutbyhighdown.png"), tr("Cut image down high"));
    QPushButton *cutUp
        = addAction(tr("Cut by high up"), QStringLiteral(":/icon/cutbyhighup.png"), tr("Cut image up high"));
    m_copy = addAction(tr("Copy"), QStringLiteral(":/icon/copy.png"), tr("Copy to clipboarb"));
    layout->addWidget(buttons, 1, 0);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::close);
    connect(cutDown, &QPushButton::clicked, this, [this] { cut(CutByHigh::Down); });
    connect(cutUp, &QPushButton::clicked, this, [this] { cut(CutByHigh::Up); });
    connect(m_copy, &QPushButton::clicked, this, &QtDialog3DView::copy);
    // Without an image there is nothing to cut; cut() checks the same condition again.
    cutDown->setEnabled(!m_image.isNull());
    cutUp->setEnabled(!m_image.isNull());

    if (m_view) {
        connect(m_showImage, &QCheckBox::clicked, m_view, &QtWidget3DView::setShowImage);
        connect(m_showSurface, &QCheckBox::clicked, m_view, &QtWidget3DView::setShowSurface);
        // This connection exists only with a view. Without one, cut() reads the slider's position
        // when a button is clicked.
        connect(m_high, &QSlider::valueChanged, m_view, [this](int value) { m_view->setImageHigh(value); });
        connect(m_component, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &QtDialog3DView::showComponent);
        connect(m_view, &QtWidget3DView::loadCancelled, this, &QDialog::reject);
        connect(
            m_view->imageSurface(), &QvWidget3DImageSurface::aveMaxMinChanged, this, &QtDialog3DView::showStatistics);
        connect(m_view, &QtWidget3DView::openGLFailed, this, &QtDialog3DView::showProblem);
    } else {
        // This must come after the check boxes, the statistics label and the copy button are
        // created, because showProblem() uses them all.
        showProblem(problem);
        connect(m_component, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &QtDialog3DView::showComponent);
        // No index change has been signalled yet, so the first statistics have to be requested
        // here.
        showComponent(m_component->currentIndex());
    }
}

// Handles a new choice in the combo box. With a view the statistics arrive later through
// aveMaxMinChanged; without one they are scanned and shown at once.
void QtDialog3DView::showComponent(int component)
{
    if (!m_view) {
        // Without a view the statistics come straight from the image.
        const SurfaceStatistics statistics = SurfaceMesh::scan(m_image, component, SurfaceGrid(), nullptr);
        showStatistics(statistics.average, statistics.maximum, statistics.minimum);
        return;
    }
    if (m_view->setComponent(component))
        return;
    // Cancelled: the surface keeps the component it shows.
    const QSignalBlocker blocker(m_component);
    // Puts the combo box back to the surface's component. Without the blocker this would emit
    // currentIndexChanged and start showComponent() again for a change nobody asked for.
    m_component->setCurrentIndex(m_view->imageSurface()->component());
}

// Needs a canvas with a current image, as both pointers are used unchecked. cut() calls it only
// after pushImage() has succeeded.
void QtDialog3DView::showDocument()
{
    m_image = *m_canvas->currentImage();
    if (m_view)
        m_view->setImage(m_image);
    else
        showComponent(m_component->currentIndex());
}

void QtDialog3DView::showStatistics(double average, double maximum, double minimum)
{
    m_statistics->setText(tr("(Average, Maximum, Minimum) = (%1, %2, %3)").arg(average).arg(maximum).arg(minimum));
}

// Serves both a view that was never made and one that fails later through openGLFailed. The label
// is created on the first call and reused, so a second problem only replaces the text.
void QtDialog3DView::showProblem(const QString &problem)
{
    if (!m_message) {
        m_message = new QLabel(m_statistics->parentWidget());
        m_message->setObjectName(QStringLiteral("openGLProblem"));
        m_message->setWordWrap(true);
        m_message->setAlignment(Qt::AlignCenter);
        // Reserves room for the wrapped text: at 96 dpi this is 2 * (384 / 3) = 256 by 192 pixels.
        m_message->setMinimumSize(QSize(2 * ((4 * logicalDpiX()) / 3), 2 * logicalDpiY()));
        m_grid->addWidget(m_message, 0, 0, 1, 2);
    }
    m_message->setText(problem);
    // The view is hidden but not deleted, so m_view stays set and the other methods still go
    // through it. The message already occupies the same grid cells.
    if (m_view)
        m_view->hide();
    // Only controls that need a drawn picture are disabled. The slider and the component choice
    // stay usable because cuts and statistics depend on them.
    m_showImage->setEnabled(false);
    m_showSurface->setEnabled(false);
    m_copy->setEnabled(false);
}

void QtDialog3DView::cut(CutByHigh::Direction direction)
{
    if (!m_canvas || m_image.isNull())
        return;
    // Stays null if no cut is made, and a null result is never pushed, so it adds no undo step.
    QtImage result;
    if (m_view) {
        result = direction == CutByHigh::Up ? m_view->cutByHighUp() : m_view->cutByHighDown();
    } else {
        // The scale turns the slider position into a fraction of the full height: position 50 at
        // scale 200 gives 0.25. A scale of 0 skips the cut and avoids the division.
        const double highScale = SurfaceMesh::highScale(m_image.size());
        if (highScale > 0)
            result = CutByHigh::cut(m_image, m_component->currentIndex(), m_high->value() / highScale, direction);
    }
    const QString label = direction == CutByHigh::Up ? tr("Cut by high up") : tr("Cut by high down");
    if (!result.isNull() && m_canvas->pushImage(result, label))
        showDocument();
}

void QtDialog3DView::copy()
{
    // A view hidden by showProblem() has no picture to offer, so the clipboard keeps its content.
    if (!m_view || !m_view->isVisible())
        return;
    QApplication::clipboard()->setImage(m_view->grabFramebuffer(), QClipboard::Clipboard);
}
