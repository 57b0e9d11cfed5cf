// Identifies the shared application library in the process's list of loaded objects.
extern "C" const char* retorno_services_version() {
    return "1";
}
