// The marker behaviour of monster templates: no fields, no operations.
#pragma once
#include "platform/behaviour.h"

class Monster_Script : public Cloneable<Monster_Script> {};
