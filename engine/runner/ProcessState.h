// Puts the process back as a fresh one would find it: no scene or runner, no store open,
// no sound, no textures, glyphs or string table, the default paths and language, no
// handlers installed. Called when a session ends and between tests.
#pragma once

namespace engine {

void resetProcessState();

} // namespace engine
