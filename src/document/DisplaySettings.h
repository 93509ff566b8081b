#pragma once

#include <QColor>
#include <QObject>

class QSettings;

/// The application-wide display values: the colours and cell size of the transparency grid behind images and
/// the two colours of the selection tools. There is one shared set; the canvases and the selection tools read
/// it, the settings file and the settings dialog write it, and every change made through set() is announced so
/// that each canvas rebuilds its grid and repaints at once.
class DisplaySettings : public QObject {
    Q_OBJECT
public:
    struct Values {
        QColor selectColor1 = Qt::black;
        QColor selectColor2 = Qt::blue;
        QColor transparentColor1 = Qt::gray;
        QColor transparentColor2 = Qt::darkGray;
        /// Side of one grid cell in millimetres.
        int transparentDimension = 2;

        /// The values under the settings file's keys. A key that is missing, or holds no colour or no whole
        /// number, keeps its default; a dimension is brought into the range the grid offers.
        static Values read(const QSettings &settings);
        /// Writes all five keys, each a valid value: see valid().
        void write(QSettings &settings) const;
        /// These values with every invalid colour replaced by its default and the dimension within the grid's
        /// range.
        Values valid() const;

        bool operator==(const Values &other) const;
        bool operator!=(const Values &other) const { return !(*this == other); }
    };

    /// The shared set; it starts with the defaults above.
    static DisplaySettings *instance();

    const Values &values() const { return m_values; }
    /// Replaces the values and emits changed() when any of them differs.
    void set(const Values &values);
    /// Direct write access for the application object's named members. Writes through it are not announced;
    /// a canvas still notices them when it next paints.
    Values &stored() { return m_values; }

signals:
    void changed();

private:
    DisplaySettings() = default;

    Values m_values;
};
