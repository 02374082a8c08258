/*
 * Writes a banner with the executable's file version and the OpenApi version, then a blank line,
 * and returns exit code 0.
 */
#include "command_line.h"

#include "client/qlt_open_api.h"
#include "core/context.h"
#include "core/file_info.h"
#include "platform/version_info.h"

int RunCommandLine(TContextBase& context, const std::vector<std::string>& args) {
    (void)args;
    const TNvStringFileInfo info(ExecutablePath());
    context.Log("Quillet " + info.FileVersion + " OpenApi " + OpenApiVersionText());
    context.Log("");
    return 0;
}
