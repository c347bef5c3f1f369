#include "screens/ride/CourseGroupUIData.h"
