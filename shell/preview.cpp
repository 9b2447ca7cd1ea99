#include "shell/preview.h"

#include "config/dialog_pictures.h"

namespace veldmoor {

int runPreview(Runtime& runtime, PreviewHost& host, std::uint64_t parentWindow) {
    const DialogPicture picture = dialogPicture(runtime.platform, kPreviewBitmap);
    runtime.log.write("Creating window...");
    if (parentWindow == 0 || !host.createPreview(parentWindow, kPreviewWidth, kPreviewHeight, picture.rows())) {
        runtime.log.write("Create Window failed!");
        return 1;
    }
    runtime.log.write("Window is create");
    runtime.log.write("", parentWindow);
    runtime.log.write("OpenGL initialized");
    // The preview sleeps until its window has an event (a repaint, its end) or a
    // termination signal comes.
    while (runtime.runMode == RunMode::Preview) {
        PreviewEventKind event = PreviewEventKind::Idle;
        if (host.waitPreviewEvent(event, -1) && event != PreviewEventKind::Idle) {
            // The host's window took ours with it, or the process is asked to end.
            runtime.runMode = RunMode::Exit;
            host.destroyPreview();
            break;
        }
    }
    return 0;
}

}  // namespace veldmoor
