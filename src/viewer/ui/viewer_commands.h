// The sector viewer's commands in the main window: the start-address dialogs (2201-2205, 2226,
// 2227), the navigation keys (2901-2904, 2706-2709), the presentations F2-F8 (2911-2917), the
// character sets (2931, 2932), the virtual-disk views (internal commands 830-832) and the
// painters of the views 'H', 'M', 'D', 'F', 'f', 'B', 'P', 'N', 'G'. Every command reads what it
// shows through the viewer's reading step before the screen changes, so no key ever leads to a
// screen without its data.
#pragma once

#include <QObject>
#include <memory>

#include "operations/job_questions.h"
#include "viewer/viewed_volume.h"
#include "viewer/viewer_job.h"

namespace vartena::widgets {
class ShellServices;
}

namespace vartena::viewer::ui {

// What the virtual-disk dialogs open the viewer at (the "Sector", "Cluster" and "No MFT" buttons).
enum class VirtualTarget {
  MftRecord,  // 830: VNMFTV, then the FILE record view
  Cluster,    // 831: L_SC for the virtual disk, then the hexadecimal view
  Sector,     // 832: the same in sectors
};

class ViewerCommands final : public QObject {
 public:
  explicit ViewerCommands(widgets::ShellServices& shell);

  void physicalSector();                      // 2201, VPSECTOR
  void logicalAddress(bool clusters);         // 2202, 2203, L_SC
  void mftRecord();                           // 2204, VNMFT
  void partitionAddress(bool clusters);       // 2205, 2226, R_SC
  void gptCopy();                             // 2227, VP_GPT
  void navigate(NavCommand command);          // 2901-2904, 2706-2709
  void presentation(char viewMode);           // 2911-2917
  void characterSet(CharSet set);             // 2931, 2932
  void virtualDisk(VirtualTarget target);     // 830-832, over the state's virtual disk

  // The questions the reads ask (tests install their own; by default the lost-readiness dialog).
  void setQuestions(std::unique_ptr<operations::JobQuestions> questions) { m_questions = std::move(questions); }
  // The pauses of the read recovery (tests make them instant).
  void setSleep(std::function<void(int)> sleep) { m_sleep = std::move(sleep); }

 private:
  ViewerContext context();
  // Reads the position when the view buffer does not hold it yet.
  void ensureLoaded(SectorReader& reader);
  // Shows a refusal's message; true when the status is Shown.
  bool report(ViewStatus status);
  void changeTo(char viewMode, bool tall, bool restoreTitle, SectorReader& reader);

  widgets::ShellServices& m_shell;
  std::unique_ptr<operations::JobQuestions> m_questions;
  std::function<void(int)> m_sleep;
};

// The registrar of the viewer's commands and painters.
void registerViewerCommands(widgets::ShellServices& shell);

// The entry point of the virtual-disk dialogs: remembers the virtual disk (its panel shows from
// now on) and opens the viewer at it, as internal commands 830, 831 and 832 do.
void openVirtualDiskView(widgets::ShellServices& shell, const ViewedVolume& virtualDisk, VirtualTarget target);

// The command object registered on a shell (null before registration).
ViewerCommands* viewerCommandsOf(widgets::ShellServices& shell);

}  // namespace vartena::viewer::ui
