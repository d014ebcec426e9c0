/* Exported entries of the probe plug-in. In C, because "main" as the name of
   a function returning a pointer is allowed there (gcc warns) but not in C++.
   Clang refuses it even in C, so on ELF the function gets that symbol name
   through an assembler label instead. Which names are exported depends on
   the variant being built. */
void* KorvastProbeEntry(void* hostCallback);

#ifdef KORVAST_PROBE_EXPORT_VSTPLUGINMAIN
void* VSTPluginMain(void* hostCallback) { return KorvastProbeEntry(hostCallback); }
#endif

#ifdef KORVAST_PROBE_EXPORT_MAIN
#if defined(_WIN32)
void* main(void* hostCallback) { return KorvastProbeEntry(hostCallback); }
#else
void* KorvastProbeMain(void* hostCallback) __asm__("main");
void* KorvastProbeMain(void* hostCallback) { return KorvastProbeEntry(hostCallback); }
#endif
#endif
