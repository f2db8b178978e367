/*
 * Folds colour-changing port writes and presents into one flag, which take() hands over and
 * clears.
 */
#include "frontends/common/picture_changes.h"

#include "frontends/common/show_host.h"
#include "platform/pc.h"

namespace frontend {

void PictureChanges::portWritten(uint16_t port) {
    if (port == pc::PORT_DAC_DATA || port == pc::PORT_DAC_PIXEL_MASK)
        changed_ = true;
}

void PictureChanges::framePresented() {
    ++presents_;
    changed_ = true;
}

bool PictureChanges::take() {
    const bool was = changed_;
    changed_ = false;
    return was;
}

long PictureChanges::shownFrame() const {
    const long hosted = frontend::shownFrame();
    // Presents count from 1, frames from 0: three presents mean frame 2.
    return hosted >= 0 ? hosted : presents_ - 1;
}

}  // namespace frontend
