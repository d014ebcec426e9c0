/* Exported entries of the probe plug-in. In C, because "main" as the name of
   a function returning a pointer is allowed there (with a warning) but not in
   C++. Which names are exported depends on the variant being built. */
void* KorvastProbeEntry(void* hostCallback);

#ifdef KORVAST_PROBE_EXPORT_VSTPLUGINMAIN
void* VSTPluginMain(void* hostCallback) { return KorvastProbeEntry(hostCallback); }
#endif

#ifdef KORVAST_PROBE_EXPORT_MAIN
void* main(void* hostCallback) { return KorvastProbeEntry(hostCallback); }
#endif
