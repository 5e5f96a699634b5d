// One frame as the back end draws it: textured, tinted triangles in canvas pixels (origin top
// left, y down, 1920 x 1080), grouped into batches that share one atlas page. Batches are drawn
// in order; every batch is one texture change. Built by SceneRenderer, drawn by a back end.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math.h"

struct DrawVertex {
    float x, y;                 // canvas pixels, y down
    std::uint8_t r, g, b, a;    // tint
    float u, v;                 // 0..1 on the batch's page
};

struct DrawBatch {
    int page;          // atlas page of the render assets
    int firstVertex;
    int vertexCount;
    int firstIndex;
    int indexCount;    // indices are relative to firstVertex
};

struct DrawList {
    Color clearColor = Color::Black();  // the camera's background inside the canvas
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    std::vector<DrawBatch> batches;
    int quads = 0;

    void Clear() {
        clearColor = Color::Black();
        vertices.clear();
        indices.clear();
        batches.clear();
        quads = 0;
    }
    int textureChanges() const { return static_cast<int>(batches.size()); }

    // Starts a new batch when the page differs from the open one.
    void UsePage(int page) {
        if (batches.empty() || batches.back().page != page) {
            batches.push_back({page, static_cast<int>(vertices.size()), 0, static_cast<int>(indices.size()), 0});
        }
    }
    // A convex polygon as a fan around its first vertex, on the open batch.
    void AddFan(const DrawVertex* v, int count) {
        DrawBatch& b = batches.back();
        int base = static_cast<int>(vertices.size()) - b.firstVertex;
        for (int i = 0; i < count; ++i) vertices.push_back(v[i]);
        for (int i = 1; i + 1 < count; ++i) {
            indices.push_back(base);
            indices.push_back(base + i);
            indices.push_back(base + i + 1);
        }
        b.vertexCount += count;
        b.indexCount += 3 * (count - 2);
    }
};
