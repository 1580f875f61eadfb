#include "client/DemoServerFixture.h"
#include "ui/UiTestSupport.h"
