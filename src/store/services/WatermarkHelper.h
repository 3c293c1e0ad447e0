#pragma once

// The screenshot watermark: a line of text or a small picture drawn at half opacity near the
// bottom edge of a copy of the image. The settings live in the plain user defaults; the class
// keeps no state of its own and draws on the caller's thread.
//
// Lengths are in points of the image being marked: its pixel size divided by its device-pixel
// ratio. Placement is worked out with the origin at the lower-left corner (a margin of 10 from
// the bottom edge) and turned into the painter's top-left coordinates in one place.

#include <QImage>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <optional>

namespace sv {

class UserDefaults;

enum class WatermarkType : qint64 { none = 0, text = 1, image = 2 };

// The kind for a raw value; nullopt for any value other than 0, 1 and 2.
std::optional<WatermarkType> watermarkTypeFromRawValue(qint64 raw);

// What a call drew, for diagnostics: svtool's --report and the tests read it.
struct WatermarkReport {
    enum class Outcome { unchanged, drawn, skipped };
    Outcome outcome = Outcome::unchanged;
    QString reason;         // why nothing was drawn (skipped or unchanged)
    bool picture = false;   // a picture was drawn
    QRectF pictureRect;     // points, lower-left origin
    bool text = false;      // a text was drawn
    QRectF textRect;        // points, lower-left origin: (x, 10, measured width, height)
    QString fontFamily;     // the family the text was drawn with
    double fontSize = 0;    // points, the backing scale factor applied
    double luminance = 0;   // average under the text
    bool blackText = false; // black when the average is above 0.5, else white
};

class WatermarkHelper {
public:
    WatermarkHelper() = delete;

    static inline const QString kTypeKey = QStringLiteral("screenshot_watermark");
    static inline const QString kTextKey = QStringLiteral("screenshot_watermark_text");
    static inline const QString kFontNameKey = QStringLiteral("screenshot_watermark_font_name");
    static inline const QString kFontSizeKey = QStringLiteral("screenshot_watermark_font_size");
    static inline const QString kImageKey = QStringLiteral("screenshot_watermark_image");
    static inline const QString kPositionKey = QStringLiteral("screenshot_watermark_text_position");

    static constexpr int kMaximumTextLength = 255;
    static constexpr double kDefaultFontSize = 13;

    // 2 image, 1 text, anything else (also absent) none.
    static WatermarkType watermarkType(UserDefaults& defaults = standardDefaults());
    static void setWatermarkType(WatermarkType type, UserDefaults& defaults = standardDefaults());
    static bool watermarkEnabled(UserDefaults& defaults = standardDefaults());

    static std::optional<QString> watermarkText(UserDefaults& defaults = standardDefaults());
    // Stores the first 255 UTF-16 units (one fewer when the cut would split a surrogate pair);
    // an absent or empty text removes the key.
    static void setWatermarkText(const std::optional<QString>& text,
                                 UserDefaults& defaults = standardDefaults());

    // The stored name when not empty, else the family of the system font.
    static QString watermarkFontName(UserDefaults& defaults = standardDefaults());
    static void setWatermarkFontName(const std::optional<QString>& name,
                                     UserDefaults& defaults = standardDefaults());

    // The stored size (kept as a 32-bit float); 0, absent or not a finite number reads as 13.
    static double watermarkFontSize(UserDefaults& defaults = standardDefaults());
    static void setWatermarkFontSize(double size, UserDefaults& defaults = standardDefaults());

    // Stored as a URL string; a plain absolute path (or "~/…") found there reads as a file URL.
    static std::optional<QUrl> watermarkImage(UserDefaults& defaults = standardDefaults());
    static void setWatermarkImage(const std::optional<QUrl>& url,
                                  UserDefaults& defaults = standardDefaults());

    // 0 right (also absent), 1 centre, any other value left.
    static qint64 watermarkTextPosition(UserDefaults& defaults = standardDefaults());
    static void setWatermarkTextPosition(qint64 position,
                                         UserDefaults& defaults = standardDefaults());

    // The configured watermark on a copy of `image`; the image itself when none applies.
    static QImage addWatermarkTo(const QImage& image, double backingScaleFactor,
                                 WatermarkReport* report = nullptr,
                                 UserDefaults& defaults = standardDefaults());
    // The given text and/or picture (a null QImage for none) with the configured font and
    // position. A picture that would come out smaller than 10 points or a text as wide as the
    // image minus 20 leaves the image as it was.
    static QImage addWatermarkTo(const QImage& image, const std::optional<QString>& text,
                                 const QImage& picture, double backingScaleFactor,
                                 WatermarkReport* report = nullptr,
                                 UserDefaults& defaults = standardDefaults());

private:
    static UserDefaults& standardDefaults();
};

} // namespace sv
