// Locked every frame rather than once: anything that frees the pointer meanwhile is undone.
#include "shell/CursorLockHide.h"

#include "engine/input/Input.h"

namespace shell {

void CursorLockHide::Start() { engine::Cursor::SetVisible(false); }

void CursorLockHide::Update() { engine::Cursor::SetLockState(engine::CursorLockMode::Locked); }

void CursorLockHide::OnDisable() {
    engine::Cursor::SetLockState(engine::CursorLockMode::None);
    engine::Cursor::SetVisible(true);
}

}  // namespace shell
