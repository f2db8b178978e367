#include "frontends/window/viewport.h"

#include <algorithm>

#include "frontends/common/picture_shape.h"
#include "frontends/common/present.h"

namespace window {

Viewport viewportFor(int outputWidth, int outputHeight, int maxScale) {
    Viewport view;
    if (outputWidth <= 0 || outputHeight <= 0)
        return view;
    if (frontend::widerThanShape(outputWidth, outputHeight)) {
        view.height = outputHeight;
        view.width = frontend::shapedWidth(outputHeight);
    } else {
        view.width = outputWidth;
        view.height = frontend::shapedHeight(outputWidth);
    }
    view.x = (outputWidth - view.width) / 2;
    view.y = (outputHeight - view.height) / 2;
    int fits = std::min(view.width / frontend::SCREEN_WIDTH, view.height / frontend::SCREEN_HEIGHT);
    // Between once and twice the picture, a linear stretch of the picture
    // itself would blur every pixel: from 1.5 times up, twice it, sharp, is
    // what the linear step then shrinks, blending only where pixels meet.
    if (fits == 1 && std::min(view.width * 2 / frontend::SCREEN_WIDTH,
                              view.height * 2 / frontend::SCREEN_HEIGHT) >= 3)
        fits = 2;
    view.scale = std::clamp(fits, 1, std::max(1, maxScale));
    return view;
}

}  // namespace window
