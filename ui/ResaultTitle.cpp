#include "ui/ResaultTitle.h"

#include <cstdio>

void ResaultTitle::Awake() { SetNone(); }

std::string ResaultTitle::FormatTime(int tm) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.%03ds", tm / 1000, tm % 1000);
  return buf;
}

void ResaultTitle::SetNone() {
  if (!Yes && !No) return;
  SetTime(0);
  if (timeText) timeText->SetActive(false);
  if (Yes) Yes->SetActive(false);
  if (No) No->SetActive(false);
}

void ResaultTitle::SetTime(int tm) {
  if (!timeText) return;
  timeText->SetActive(true);
  timeText->tag = FormatTime(tm);
}

void ResaultTitle::SetYes(bool b) {
  if (Yes) Yes->SetActive(b);
  if (No) No->SetActive(!b);
}

bool ResaultTitle::isYes() const { return Yes && Yes->activeSelf(); }
