// The windows grabbed offscreen: VDN with the disk table, SCAN caught in the middle of a real scan,
// and EndAnaliz after it, in both languages. The pictures go to the test's folder, and also to
// $VARTENA_PICTURE_DIR when it is set (the README's pictures are made so).
#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QPushButton>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>

#include "diagnostics/ui/diagnostic_command.h"
#include "diagnostics/ui/end_analysis_dialog.h"
#include "diagnostics/ui/scan_window.h"
#include "diagnostics/ui/vdn_dialog.h"
#include "ui_fixture.h"

namespace vartena::diagnostics_ui_test {
namespace {

using diagnostics::ui::DiagnosticCommand;

void save(const QPixmap& picture, const QString& folder, const QString& name) {
  EXPECT_TRUE(picture.save(folder + QLatin1Char('/') + name)) << name.toStdString();
  const QString extra = qEnvironmentVariable("VARTENA_PICTURE_DIR");
  if (!extra.isEmpty()) picture.save(extra + QLatin1Char('/') + name);
}

// Share of the picture's pixels that are not the window's background.
double inkShare(const QImage& image) {
  const QRgb background = image.pixel(image.width() - 2, image.height() - 2);
  std::size_t ink = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) ink += image.pixel(x, y) != background;
  return static_cast<double>(ink) / (static_cast<double>(image.width() / 2) * (image.height() / 2));
}

class Pictures : public DiagnosticsUiFixture, public ::testing::WithParamInterface<texts::UiLanguage> {};

TEST_P(Pictures, VdnScanAndEndAnaliz) {
  const texts::UiLanguage lang = GetParam();
  const QString suffix = lang == texts::UiLanguage::Russian ? QStringLiteral("_ru") : QStringLiteral("_en");
  start(lang);
  auto* command = window->findChild<DiagnosticCommand*>(QStringLiteral("vartenaDiagnosticCommand"));
  ASSERT_NE(command, nullptr);
  command->setSysRoot(folder->filePath(QStringLiteral("nosys")).toStdString());

  QPixmap vdnPicture;
  QPixmap vdnWhole;
  command->setVdnRunner([&](diagnostics::ui::VdnDialog& d) {
    d.show();
    d.driveEdit()->setText(QStringLiteral("1"));
    d.fatBox()->setChecked(true);
    vdnPicture = d.grab();
    vdnWhole = d.findChild<QWidget*>(QStringLiteral("vdnContent"))->grab();
    d.analyzeButton()->click();
  });
  QPixmap endPicture;
  QPixmap endWhole;
  command->setEndRunner([&](diagnostics::ui::EndAnalysisDialog& d) {
    d.show();
    endPicture = d.grab();
    endWhole = d.findChild<QWidget*>(QStringLiteral("endContent"))->grab();
  });
  // The scan is held half-way through the disk.
  hold->holdFrom(diagnostics::test::kFatStart + 2000);
  ASSERT_TRUE(window->dispatchCommand(2200));
  ASSERT_TRUE(hold->waitUntilHeld(20000));
  diagnostics::ui::ScanWindow* scan = command->scanWindow();
  ASSERT_NE(scan, nullptr);
  scan->setScanClock([] { return qint64{4000}; });
  scan->tick();
  const QPixmap scanPicture = scan->grab();
  hold->release();
  ASSERT_TRUE(waitFor([&] { return !endPicture.isNull(); }));

  const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
  for (const QPixmap* p : std::initializer_list<const QPixmap*>{&vdnPicture, &scanPicture, &endPicture}) {
    ASSERT_FALSE(p->isNull());
    EXPECT_LE(p->width(), screen.width());
    EXPECT_LE(p->height(), screen.height());
    EXPECT_GT(inkShare(p->toImage()), 0.02);
  }
  // What a screen larger than the test's shows: the windows' whole contents.
  save(vdnWhole, folder->path(), QStringLiteral("vdn") + suffix + QStringLiteral(".png"));
  save(scanPicture, folder->path(), QStringLiteral("scan") + suffix + QStringLiteral(".png"));
  save(endWhole, folder->path(), QStringLiteral("end_analiz") + suffix + QStringLiteral(".png"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, Pictures,
                         ::testing::Values(texts::UiLanguage::English, texts::UiLanguage::Russian));

}  // namespace
}  // namespace vartena::diagnostics_ui_test
