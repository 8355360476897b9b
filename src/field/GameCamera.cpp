/*
 * Computes the camera frame that fits the active cells into the layout's rectangle, and the way
 * there. Target gives the goal and Step one move towards it; neither keeps state, so the caller
 * passes each result back in as the current frame.
 */
#include "field/GameCamera.h"

#include <algorithm>
#include <cmath>

namespace Kestrov::Field {

GameCamera::Frame GameCamera::Target(const Kit::area& active, const FieldArea& fieldArea, float slotOffset,
                                     float screenWidth, float screenHeight) {
    Frame frame;
    const float aspect = screenHeight / screenWidth;
    // The size is half a height, so the width is converted by the aspect: 9 cells of 0.7 across a
    // full-width rectangle on a 1000 x 2000 screen give 6.3.
    const float byWidth =
        slotOffset * active.width() * (fieldArea.screen_size.x / fieldArea.size.x) * 0.5f * aspect;
    const float byHeight = slotOffset * active.height() * (fieldArea.screen_size.y / fieldArea.size.y) * 0.5f;
    // The larger size lets both dimensions fit.
    frame.size = std::max(byWidth, byHeight);
    const float centreX = (active.left() + active.width() * 0.5f) * slotOffset;
    const float centreY = (active.down() + active.height() * 0.5f) * slotOffset;
    // The camera shifts opposite to the rectangle's offset, which makes the field appear inside
    // it.
    frame.position = {centreX - 2 * fieldArea.position.x / fieldArea.screen_size.x * frame.size *
                                    (screenWidth / screenHeight),
                      centreY - 2 * fieldArea.position.y / fieldArea.screen_size.y * frame.size, -10};
    return frame;
}

GameCamera::Frame GameCamera::Step(const Frame& current, const Frame& target, float unscaledDeltaTime,
                                   float speed, float slotOffset) {
    const float step = unscaledDeltaTime * speed * slotOffset;
    Frame next;
    const Engine::Vector3 d = target.position - current.position;
    const float distance = d.Magnitude();
    // Arriving within one step also avoids dividing by a zero distance.
    next.position = distance <= step ? target.position : current.position + d * (step / distance);
    const float ds = target.size - current.size;
    next.size = std::fabs(ds) <= step ? target.size : current.size + (ds > 0 ? step : -step);
    return next;
}

}  // namespace Kestrov::Field
