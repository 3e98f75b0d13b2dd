// placeholder until the window front end lands
