// A desktop build stands in for the Android game, so it follows enableAndroid.
#include "shell/PlatformSpecificButton.h"

#include "engine/Behaviour.h"
#include "engine/app/Application.h"

namespace shell {

bool PlatformSpecificButton::IsEnabledOnThisPlatform() const {
    return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? enableApple : enableAndroid;
}

void PlatformSpecificButton::OnEnable() { gameObject().SetActive(IsEnabledOnThisPlatform()); }

}  // namespace shell
