#pragma once

#include "markdown_renderer.h"

// Lets go of a rendering's pieces a batch per turn of the event loop of the calling thread:
// a long document has thousands of rich-text documents, and deleting them at once would hold
// up the UI thread for a tenth of a second and more. What is left when the application ends
// goes with it.
void disposeGradually(MarkdownRendering rendering);
