#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>

// The application writes no file but the frame a learner saves. Some of the libraries under
// it keep caches on disk or start helpers of their own unless told not to; this is what can
// be told from inside the process, before the application object and the first window exist.
namespace no_disk_caches
{

struct Setting {
    QByteArray name;
    QByteArray value;
    bool operator==(const Setting &other) const = default;
};

// The environment variables to set in an environment like `current`:
// - the graphics driver's shader cache (Mesa's, under ~/.cache/mesa_shader_cache) is off;
// - with no session bus to be found, the bus library is pointed at the place a desktop puts
//   one, instead of executing dbus-launch along the PATH to start a bus of its own (which
//   leaves a daemon and files behind).
QList<Setting> environmentFor(const QProcessEnvironment &current, uint userId);

// Sets those variables in this process and turns off Qt's own cache of compiled shaders and
// graphics pipelines (~/.cache/qtshadercache-*). Call before the application object is made.
void apply();

} // namespace no_disk_caches
