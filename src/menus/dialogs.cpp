// Modal dialogs.
#include "menus/dialogs.h"

#include <cstdio>

// Until the dialog screens exist the message goes to the console only.
int showModalMessage(const char *text) {
    printf("%s\n", text);
    return 0;
}
