#pragma once

#include "markdown_renderer.h"

// Lets go of a rendering's pieces a batch per turn of the event loop of the calling thread:
// a long document has thousands of pieces, each holding its recorded text (or its document),
// and freeing them at once would hold up the UI thread. What is left when the application
// ends goes with it.
void disposeGradually(MarkdownRendering rendering);
