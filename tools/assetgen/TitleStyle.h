#pragma once

#include "tools/assetgen/TextPainter.h"

namespace assetgen {

// The look of the game's name and of the line under it, shared by the menu background and the
// loading screen's logo. Each picture chooses the sizes (and the gradient's span) that fit it.

// The name: the given warm gradient, a dark plum outline and a soft drop shadow below.
TextPainter::Style titleStyle(float size, Paint fill, float outlineWidth, float shadowDy);

// The line under the name: pale lilac letters with a darker plum outline.
TextPainter::Style taglineStyle(float size, float outlineWidth);

}  // namespace assetgen
