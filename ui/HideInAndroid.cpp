// Hiding of its object at start, on every platform.
#include "ui/HideInAndroid.h"

void HideInAndroid::Start() { gameObject()->SetActive(false); }
