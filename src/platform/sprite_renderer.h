// A sprite in the world: drawn at its object's world transform, ordered by sorting order
// (higher in front), tinted by colour, optionally flipped. The sprite is a name in
// content/sprites; the renderer resolves it.
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"

class SpriteRenderer : public Cloneable<SpriteRenderer> {
public:
    bool UsesFrameHooks() const override { return false; }
    std::string sprite;
    Color color = Color::White();
    bool flipX = false, flipY = false;
    int sortingOrder = 0;
    Vector2 size{1, 1};           // world units at scale 1
    Vector2 pivot{0.5f, 0.f};     // point of the picture placed at the transform (bottom centre)
    // The pivot's height counts from the picture's lowest opaque row instead of its edge, so a
    // figure's feet stand on the transform whatever empty margin its drawing has below them.
    bool pivotOnOpaque = false;
    Vector2 textureOffset{};      // scrolls the picture inside its rectangle (the sky)
};
