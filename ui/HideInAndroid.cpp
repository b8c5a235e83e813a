#include "ui/HideInAndroid.h"

void HideInAndroid::Start() { gameObject()->SetActive(false); }
