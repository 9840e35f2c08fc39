// lumenor-render: renders the demo signal, a sweep or an audio file through a CLAP effect and reports the
// output's levels and the real-time factor; everything but the entry point lives in lumenor_render_lib.
#include "tools/render/RenderCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    const char* const* arguments = argv;
    return runRenderCommand({arguments, size_t(argc)}, LUMENOR_RENDER_DEFAULT_PLUGIN, std::cout, std::cerr);
}
