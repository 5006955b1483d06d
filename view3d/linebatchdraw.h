#pragma once
// Drawing a batch of coloured line segments in the current GL context, as the
// 3D windows do for openings, diagonals, bridle lines and risers.

#include "view3d/scenelists.h"

#include <GL/gl.h>

inline void Draw_Line_Batch(const LineBatch &lines)
{
    if (!lines.count())
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, lines.vertices.constData());
    glColorPointer(4, GL_FLOAT, 0, lines.colors.constData());
    glDrawArrays(GL_LINES, 0, 2 * lines.count());
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
