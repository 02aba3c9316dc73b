engine_module(low)
engine_module(high USES low)
